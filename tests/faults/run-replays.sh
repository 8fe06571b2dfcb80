#!/usr/bin/env bash
# Every score of a session verifies on the server: the replay a post carries holds its own run
# only, from where the run began to its game over. A headless session of several runs (each
# begun from the game-over panel's replay button, as a player does) and one long run post to a
# server of our own on loopback, and a session cut off in its second run; every ended run must
# be posted once and verified, the cut one not at all. Prints the frames and bytes of each
# posted replay.
#   tests/faults/run-replays.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
server=$build/server/floeguard-server
game=$build/floeguard
for tool in "$server" "$game"; do
  [ -x "$tool" ] || { echo "run-replays: no $tool (build first)" >&2; exit 2; }
done
for tool in jq sqlite3; do
  command -v "$tool" >/dev/null || { echo "run-replays: needs $tool" >&2; exit 2; }
done
source "$(dirname "$0")/postgresql.sh"

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

port=$((20000 + RANDOM % 12000))
while answers 127.0.0.1 "$port"; do port=$((port + 1)); done
db=$work/server.db
"$server" --database "sqlite:$db" --port "$port" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do
  answers 127.0.0.1 "$port" && break
  sleep 0.05
done
answers 127.0.0.1 "$port" || { echo "run-replays: the server did not start" >&2; exit 1; }
url=http://127.0.0.1:$port

play() { # NAME ARGS...: a headless online session on a profile of its own
  local name=$1
  shift
  "$game" --headless --bot --perks random --backend "$url" --profile "$work/$name" \
    --trace "$work/$name.jsonl" "$@" >/dev/null 2>"$work/$name.log"
}
play session --seed 9 --runs 4
play long --seed 236 --until-game-over
# Cut off in the middle of its second run: only the first is posted.
play cut --seed 53 --runs 2 --frames 9000
runs=$(cat "$work"/{session,long,cut}.jsonl | grep -c '"game_over"')

# Every post decided, then none left pending.
for _ in $(seq 600); do
  pending=$(sqlite3 "$db" "SELECT count(*) FROM submissions WHERE decided_at IS NULL")
  [ "$pending" = 0 ] && break
  sleep 0.1
done
posted=$(sqlite3 "$db" "SELECT count(*) FROM submissions")
verified=$(curl -sf "$url/v1/health" | jq '.verification.verified')
echo "run-replays: $runs runs ended, $posted posted, $verified verified"
grep -o 'submission [0-9]* [a-z]*.*' "$work/server.log" | sed 's/^/  /'
sqlite3 -separator ' ' "$db" \
  "SELECT '  submission', id, 'score', score, 'wave', wave, 'replay bytes', length(replay) FROM submissions"
if [ "$posted" != "$runs" ] || [ "$verified" != "$runs" ]; then
  echo "run-replays: FAILED: every run's score must be posted once and verified" >&2
  tail -n 20 "$work/server.log" >&2
  exit 1
fi
echo "run-replays: ok"
