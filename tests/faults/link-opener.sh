#!/usr/bin/env bash
# Links open only for a player at the screen. A crafted replay taps the main menu everywhere (the
# social buttons many times over); played headless, in a window, and posted to floeguard-server
# for verification, it must never start a process. A stand-in xdg-open first on PATH records
# every start and then stays, as xdg-open does when the browser runs in the foreground.
#   tests/faults/link-opener.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
game=$build/floeguard
server=$build/server/floeguard-server
[ -x "$game" ] && [ -x "$server" ] || { echo "link-opener: build first ($build)" >&2; exit 2; }
for tool in curl python3 base64; do
  command -v "$tool" >/dev/null || { echo "link-opener: needs $tool" >&2; exit 2; }
done

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0 cases=0
fail() { echo "link-opener: $1: $2" >&2; failures=$((failures + 1)); }

mkdir -p "$work/bin" "$work/config"
cat >"$work/bin/xdg-open" <<STANDIN
#!/bin/sh
printf '%s\n' "\$1" >>'$work/calls'
sleep 5
STANDIN
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH" XDG_CONFIG_HOME="$work/config" HOME="$work"
calls() { [ -f "$work/calls" ] && wc -l <"$work/calls" || echo 0; }

version=$("$game" --version | awk '{print $2}')
python3 "$(dirname "$0")/tap-sweep-replay.py" "$version" "$work/sweep.fgreplay"

# 1. Played headless and in a window: the replay is accepted, and opens nothing.
cases=$((cases + 1))
"$game" --headless --replay "$work/sweep.fgreplay" >/dev/null 2>"$work/headless.err" ||
  fail "headless replay" "the game failed: $(cat "$work/headless.err")"
cases=$((cases + 1))
# A window plays at the recorded pace: its first 700 frames hold the taps on the corners.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 "$game" --replay "$work/sweep.fgreplay" \
  --frames 700 >/dev/null 2>"$work/window.err" ||
  fail "windowed replay" "the game failed: $(cat "$work/window.err")"

# 2. Posted with a score: the server's verifier plays it and opens nothing either.
cases=$((cases + 1))
"$server" --port 0 --database "sqlite:$work/server.db" 2>"$work/server.log" &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "link-opener: the server did not start: $(cat "$work/server.log")" >&2; exit 1; }
url="http://127.0.0.1:$port"
identity=$(curl -sf -X POST "$url/v1/players")
player=$(printf '%s' "$identity" | sed -n 's/.*"playerId":"\([^"]*\)".*/\1/p')
secret=$(printf '%s' "$identity" | sed -n 's/.*"secret":"\([^"]*\)".*/\1/p')
replay=$(python3 -c 'import sys, zlib; sys.stdout.buffer.write(zlib.compress(open(sys.argv[1], "rb").read()))' \
  "$work/sweep.fgreplay" | base64 -w 0)
printf '{"score": 1, "extraData": "{\\"name\\": \\"tuv\\", \\"characterCode\\": \\"ib\\"}", "wave": 1, "replay": "%s"}' \
  "$replay" >"$work/post.json"
curl -sf -X POST "$url/v1/leaderboards/floeguard_leaderboard/scores" \
  -H "Authorization: Bearer $player:$secret" --data-binary "@$work/post.json" >/dev/null ||
  fail "verifier" "the post was refused"
verdict=""
for _ in $(seq 200); do
  verdict=$(curl -sf "$url/v1/health" | sed -n 's/.*"rejected":\([0-9]*\).*/\1/p')
  [ "${verdict:-0}" -gt 0 ] && break
  sleep 0.05
done
[ "${verdict:-0}" -gt 0 ] || fail "verifier" "no verdict on the posted replay"

# Any opener the runs started would have written its line by now.
sleep 0.5
[ "$(calls)" -eq 0 ] || fail "replays and verifier" "xdg-open was started $(calls) times"

echo "link-opener: $cases cases, $failures failures"
[ "$failures" -eq 0 ]
