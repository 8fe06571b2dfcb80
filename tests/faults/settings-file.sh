#!/usr/bin/env bash
# The settings file cannot stop or hold up the game: whatever stands in its place (a directory,
# a FIFO with no writer, a device, a dangling link, a huge or unreadable file, broken or deeply
# nested JSON), a run plays to its game over with the defaults, and the game says once, when it
# starts, what is wrong.
#   tests/faults/settings-file.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
game=$build/floeguard
[ -x "$game" ] || { echo "settings-file: no game at $game (build first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 cases=0
fail() { echo "settings-file: $1: $2" >&2; failures=$((failures + 1)); }

# check NAME LINES: plays a run with the settings as they stand and expects LINES messages about
# the file (0 or 1).
check() {
  cases=$((cases + 1))
  local code=0
  XDG_CONFIG_HOME="$work/config" timeout 30 "$game" --headless --seed 1 --until-game-over --report \
    --profile "$work/profile" >"$work/report" 2>"$work/messages" || code=$?
  if [ "$code" -ne 0 ]; then
    fail "$1" "the game ended with status $code: $(cat "$work/messages")"
    return
  fi
  grep -q '"gameOver":true' "$work/report" || fail "$1" "the run did not reach its game over"
  local said
  said=$(grep -c 'settings' "$work/messages" || true)
  [ "$said" -eq "$2" ] || { fail "$1" "expected $2 lines about the settings, got $said:"; sed 's/^/    /' "$work/messages" >&2; }
}

settings="$work/config/floeguard/settings.json"
reset() { rm -rf "$work/config"; mkdir -p "$work/config/floeguard"; }

reset; check "no file" 0
reset; printf '{"discordInvite": "https://discord.gg/abc", "analytics": false}' >"$settings"; check "a sound file" 0
reset; mkdir "$settings"; check "a directory" 1
reset; mkfifo "$settings"; check "a FIFO with no writer" 1
reset; ln -s /dev/zero "$settings"; check "a link to /dev/zero" 1
reset; ln -s "$work/nowhere" "$settings"; check "a dangling link" 1
reset; head -c 10000000 /dev/zero | tr '\0' ' ' >"$settings"; check "a 10 MB file" 1
reset; printf '{"discordInvite": ' >"$settings"; check "cut-off JSON" 1
reset; head -c 2000000 /dev/urandom >"$work/noise"; head -c 60000 "$work/noise" >"$settings"; check "random bytes" 1
reset; python3 -c 'print("[" * 30000 + "]" * 30000)' >"$settings" 2>/dev/null ||
  { printf '%*s' 30000 '' | tr ' ' '[' >"$settings"; printf '%*s' 30000 '' | tr ' ' ']' >>"$settings"; }
check "JSON nested 30000 deep" 1
reset; printf '{"discordInvite": 5, "twitterProfile": "file:///etc/passwd", "backendUrl": [], "analytics": "no"}' >"$settings"
check "every value of the wrong kind" 4
if [ "$(id -u)" -ne 0 ]; then
  reset; printf '{}' >"$settings"; chmod 000 "$settings"; check "an unreadable file" 1
fi

echo "settings-file: $cases cases, $failures failures"
[ "$failures" -eq 0 ]
