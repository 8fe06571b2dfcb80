#!/usr/bin/env bash
# Attacks on the verifier, with figures: replay bombs (a few kilobytes inflating to millions of
# frames) must leave the server's peak memory under a fixed bound, and a flood of costly posts
# at the rate limits must leave an honest post's verdict within 2 s at the 99th percentile.
#   tests/faults/verifier-attacks.sh [FLOOD_SECONDS] [BUILD_DIR] [SERVER]
# SERVER (default BUILD_DIR/server/floeguard-server) lets another build's server be measured.
set -euo pipefail
seconds=${1:-30}
build=${2:-build}
server=${3:-$build/server/floeguard-server}
game=$build/floeguard
here=$(dirname "$0")
for tool in "$server" "$game"; do
  [ -x "$tool" ] || { echo "verifier-attacks: no $tool (build first)" >&2; exit 2; }
done
source "$here/postgresql.sh"
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -KILL "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

record() { # SEED: records a bot run to its game over; prints "score wave"
  HOME=$work/home-$1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless --bot \
    --perks random --until-game-over --report --seed "$1" --record "$work/run-$1.fgr" \
    2>/dev/null | tail -n 1 | jq -r '"\(.score) \(.wave)"'
}
port=""
start_server() { # sets port and server_pid
  port=$((20000 + RANDOM % 12000))
  while answers 127.0.0.1 "$port"; do port=$((port + 1)); done
  "$server" --port "$port" --database "sqlite:$work/server-$port.db" --sign-up-limit off \
    --trusted-proxy 127.0.0.1 "$@" >>"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    answers 127.0.0.1 "$port" && return 0
    sleep 0.05
  done
  echo "verifier-attacks: the server did not start" >&2
  exit 1
}
stop_server() {
  kill -TERM "$server_pid"
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
}

read -r honest_score honest_wave < <(record 7)
read -r attack_score attack_wave < <(record 4)
failed=0

start_server
bomb=$(python3 "$here/replay-bomb.py" "$port" "$server_pid" "$work/run-7.fgr" 2) || failed=1
echo "$bomb"
stop_server
peak=$(sed -n 's/.* \([0-9]*\) MB after.*/\1/p' <<<"$bomb")
[ -n "$peak" ] && [ "$peak" -lt 200 ] ||
  { echo "verifier-attacks: the bombs took the server to ${peak:-?} MB" >&2; failed=1; }

start_server
python3 "$here/verify-flood.py" "$port" "$work/run-4.fgr" "$attack_score" "$attack_wave" \
  "$work/run-7.fgr" "$honest_score" "$honest_wave" "$seconds" 2 2.0 || failed=1
stop_server
exit "$failed"
