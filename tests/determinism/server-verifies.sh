#!/usr/bin/env bash
# tests/determinism/server-verifies.sh SERVER SEEDS GAME...
# Starts SERVER (floeguard-server) on a free loopback port with a fresh SQLite database; every
# GAME (a command, as in compare-builds.sh) plays the bot run of each seed in SEEDS ("1-5 83")
# and posts it with its replay; the server must verify every post and reject none.
set -euo pipefail

[ $# -ge 3 ] || {
  echo "usage: $0 SERVER SEEDS GAME..." >&2
  exit 2
}
server=$1
seeds=()
for word in $2; do
  if [[ "$word" =~ ^([0-9]+)-([0-9]+)$ ]]; then
    seeds+=($(seq "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"))
  else
    seeds+=("$word")
  fi
done
shift 2
dir=$(mktemp -d "${TMPDIR:-/tmp}/fg-verify.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

# Every run signs up a player of its own, more than the default limit lets one address.
"$server" --port 0 --database "sqlite:$dir/server.db" --verify-workers 2 --sign-up-limit off \
  2>"$dir/server.log" &
pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/server.log" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || {
  echo "the server did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
}

posts=0
for command in "$@"; do
  read -r -a game <<<"$command"
  for seed in "${seeds[@]}"; do
    run=$dir/run-$posts
    mkdir -p "$run"
    HOME=$run XDG_DATA_HOME=$run/data XDG_CONFIG_HOME=$run/config XDG_STATE_HOME=$run/state \
      XDG_CACHE_HOME=$run/cache "${game[@]}" --headless --seed "$seed" --bot --perks random \
      --until-game-over --record "$run/run.fgreplay" --backend "http://127.0.0.1:$port" \
      --profile "$run/profile" >/dev/null 2>"$run/log" ||
      { echo "$command seed $seed failed:"; cat "$run/log"; exit 1; } >&2
    posts=$((posts + 1))
  done
done

# Verification takes its time with long runs: wait as long as verdicts keep coming, up to a
# minute without one.
decided=0
quiet=0
while [ "$decided" -lt "$posts" ] && [ "$quiet" -lt 300 ]; do
  sleep 0.2
  now=$(grep -c 'verification: submission [0-9]* \(verified\|rejected\)' "$dir/server.log" || true)
  if [ "$now" -gt "$decided" ]; then
    decided=$now
    quiet=0
  else
    quiet=$((quiet + 1))
  fi
done
verified=$(grep -c 'verification: submission [0-9]* verified' "$dir/server.log" || true)
if [ "$verified" != "$posts" ]; then
  echo "the server verified $verified of $posts runs ($decided decided):" >&2
  grep 'verification' "$dir/server.log" >&2 || true
  exit 1
fi
echo "the server verified all $posts runs of ${#seeds[@]} seeds from $# builds"
