#!/usr/bin/env bash
# The profile under I/O faults: on a full file system, in a read-only directory, replaced by a
# directory, replaced by random bytes. In each case a whole run must still play to its game over,
# the game must say once what it could not save, and what was on disk must be left unharmed.
#   tests/faults/profile-io.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
game=$build/floeguard
[ -x "$game" ] || { echo "profile-io: no game at $game (build first)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "profile-io: needs the sqlite3 command" >&2; exit 2; }

work=$(mktemp -d)
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

run_args=(--headless --seed 1 --until-game-over --report)
dump() { sqlite3 "file:$1/profile.db?immutable=1" "SELECT key, kind, quote(value) FROM prefs ORDER BY key"; }
failures=0 cases=0
fail() { echo "profile-io: $1: $2" >&2; failures=$((failures + 1)); }

# Plays one run on `dir` and checks that it reached its game over and said at most once, in one
# line, that it could not save. Leaves the game's messages in $work/messages.
said_unsaved() { grep -qiE 'not be saved|could not save|cannot' "$work/messages"; }
play() { # play NAME DIR
  cases=$((cases + 1))
  if ! "$game" "${run_args[@]}" --profile "$2" >"$work/report" 2>"$work/messages"; then
    fail "$1" "the game failed: $(cat "$work/messages")"
    return 1
  fi
  grep -q '"gameOver":true' "$work/report" || fail "$1" "the run did not reach its game over"
  local said
  said=$(grep -ciE 'save|saving|saved' "$work/messages" || true)
  if [ "$said" -gt 1 ]; then
    fail "$1" "expected at most one message about saving, got $said:"
    sed 's/^/    /' "$work/messages" >&2
  fi
}

# A profile with a history.
make_profile() { # make_profile DIR
  mkdir -p "$1"
  "$game" --headless --seed 99 --until-game-over --profile "$1" >/dev/null 2>&1
}

# 1. Replaced by a directory: played in memory, the directory untouched.
dir="$work/as-directory"
mkdir -p "$dir/profile.db" && echo keep >"$dir/profile.db/note"
play "profile replaced by a directory" "$dir" || true
said_unsaved || fail "profile replaced by a directory" "the game did not say it cannot save"
[ "$(cat "$dir/profile.db/note")" = keep ] && [ "$(ls "$dir/profile.db")" = note ] ||
  fail "profile replaced by a directory" "the directory was changed"

# 2. Replaced by random bytes: moved aside byte for byte, a fresh profile started.
dir="$work/random"
mkdir -p "$dir" && head -c 40000 /dev/urandom >"$dir/profile.db" && cp "$dir/profile.db" "$work/random.bytes"
cases=$((cases + 1))
"$game" "${run_args[@]}" --profile "$dir" >"$work/report" 2>"$work/messages" ||
  fail "random bytes" "the game failed: $(cat "$work/messages")"
grep -q '"gameOver":true' "$work/report" || fail "random bytes" "the run did not reach its game over"
aside=$(ls "$dir" | grep -c '^profile.db.corrupt-' || true)
[ "$aside" -eq 1 ] && cmp -s "$dir"/profile.db.corrupt-* "$work/random.bytes" ||
  fail "random bytes" "the damaged file was not kept byte for byte beside the fresh profile"
[ "$(sqlite3 "$dir/profile.db" 'PRAGMA integrity_check')" = ok ] ||
  fail "random bytes" "the fresh profile is not a sound database"

if [ "$(id -u)" -ne 0 ]; then
  echo "profile-io: not root: the full and read-only file system cases need mounts and were skipped"
else
  # 3. A read-only file system under an existing profile.
  dir="$work/read-only"
  mkdir -p "$dir" && mount -t tmpfs -o size=1m tmpfs "$dir" && mounts+=("$dir")
  make_profile "$dir"
  before=$(dump "$dir")
  mount -o remount,ro "$dir"
  play "read-only profile directory" "$dir" || true
  said_unsaved || fail "read-only profile directory" "the game did not say it cannot save"
  [ "$(dump "$dir")" = "$before" ] || fail "read-only profile directory" "the profile changed"

  # 4. A full file system under an existing profile, with a little room left, from none at all
  #    (the profile cannot even be opened) to enough for opening but not for the game-over
  #    writes. Whatever is saved is all or nothing.
  dir="$work/full"
  mkdir -p "$dir" && mount -t tmpfs -o size=512k tmpfs "$dir" && mounts+=("$dir")
  make_profile "$dir"
  before=$(dump "$dir")
  mkdir -p "$work/full-after" && cp "$dir/profile.db" "$work/full-after/"
  "$game" "${run_args[@]}" --profile "$work/full-after" >/dev/null 2>&1
  after=$(dump "$work/full-after")
  refused=0
  for room_kb in 0 8 16 24 32 36 40; do
    avail=$(df -k --output=avail "$dir" | tail -n 1)
    dd if=/dev/zero of="$dir/filler" bs=1k count=$((avail - room_kb)) 2>/dev/null || true
    play "full file system, ${room_kb} KiB left" "$dir" || true
    rm -f "$dir/filler"
    now=$(dump "$dir")
    if [ "$now" = "$before" ]; then
      refused=$((refused + 1))
      said_unsaved || fail "full file system, ${room_kb} KiB left" "nothing saved, and nothing said"
    fi
    [ "$now" = "$before" ] || [ "$now" = "$after" ] ||
      fail "full file system, ${room_kb} KiB left" "the profile holds a partial run"
    [ "$(sqlite3 "file:$dir/profile.db?immutable=1" 'PRAGMA integrity_check')" = ok ] ||
      fail "full file system, ${room_kb} KiB left" "the profile is no longer a sound database"
    [ "$now" = "$before" ] || break  # saved after all: the next sizes would start from another state
  done
  [ "$refused" -gt 0 ] || fail "full file system" "no size left too little room to save"
fi

echo "profile-io: $cases cases, $failures failures"
[ "$failures" -eq 0 ]
