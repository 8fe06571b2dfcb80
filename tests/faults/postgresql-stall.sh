#!/usr/bin/env bash
# PostgreSQL stops answering under a load of score posts (SIGSTOP of each of its processes, as a
# hung machine or a frozen disk would): meanwhile the server answers every request 503 within a
# second, /v1/health says 503 with the reason, and a top page read before is still served; once
# PostgreSQL continues (SIGCONT) the server serves again by itself. Prints the figures.
#   tests/faults/postgresql-stall.sh [SECONDS] [BUILD_DIR] [SERVER]
# SERVER (default BUILD_DIR/server/floeguard-server) lets another build's server be measured.
set -euo pipefail
seconds=${1:-5}
build=${2:-build}
server=${3:-$build/server/floeguard-server}
load=$build/server/floeguard-postload
for tool in "$server" "$load"; do
  [ -x "$tool" ] || { echo "postgresql-stall: no $tool (build first)" >&2; exit 2; }
done
source "$(dirname "$0")/postgresql.sh"

work=$(mktemp -d)
server_pid=""
stopped=()
cleanup() {
  [ ${#stopped[@]} -gt 0 ] && kill -CONT "${stopped[@]}" 2>/dev/null
  [ -n "$server_pid" ] && kill -KILL "$server_pid" 2>/dev/null
  stop_test_postgresql
  rm -rf "$work"
}
start_test_postgresql
trap cleanup EXIT
now_ms() { date +%s%3N; }

port=$((20000 + RANDOM % 12000))
while answers 127.0.0.1 "$port"; do port=$((port + 1)); done
"$server" --database "$FG_TEST_POSTGRESQL_URL" --port "$port" --threads 4 --verify off \
  --sign-up-limit off --player-limit off --address-limit off 2>>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do
  answers 127.0.0.1 "$port" && break
  sleep 0.05
done
top="http://127.0.0.1:$port/v1/leaderboards/floeguard_leaderboard/entries?first=0&last=4"
probe() { curl -s -o /dev/null -w '%{http_code} %{time_total}\n' --max-time 12 "$1" || true; }

"$load" "$port" 40 4 100 $((seconds + 8)) "$work/acked.txt" "$work/answers.txt" \
  >"$work/load.txt" &
load_pid=$!
sleep 3
# The page must have been read once before the stall; on a loaded machine the first read can
# miss its deadline behind the posts, so read until one answers.
for _ in $(seq 20); do
  read -r before_status _ < <(probe "$top")
  [ "$before_status" = 200 ] && break
done
postmaster=$(head -n 1 "$PG_DIR/data/postmaster.pid")
stopped=("$postmaster" $(pgrep -P "$postmaster"))
stalled_at=$(now_ms)
kill -STOP "${stopped[@]}"
sleep 1
read -r health_status health_seconds < <(probe "http://127.0.0.1:$port/v1/health")
read -r top_status top_seconds < <(probe "$top")
sleep $((seconds - 1))
resumed_at=$(now_ms)
kill -CONT "${stopped[@]}"
stopped=()
wait "$load_pid" || { echo "postgresql-stall: the load generator failed" >&2; exit 1; }

# While stalled: the answers and how long they took. After: the first 200.
read -r stalled_answers stalled_503 stalled_worst_ms < <(awk -v from="$stalled_at" \
  -v until="$resumed_at" '$1 >= from + 1000 && $1 <= until { n++; if ($2 == 503) r++; if ($3 > w) w = $3 }
   END { printf "%d %d %.1f\n", n, r, w }' "$work/answers.txt")
recovered_at=$(awk -v back="$resumed_at" '$1 >= back && $2 == 200 { print $1; exit }' \
  "$work/answers.txt")
echo "postgresql stalled $seconds s: $stalled_answers answers, $stalled_503 of them 503, slowest" \
  "${stalled_worst_ms} ms; health $health_status in ${health_seconds} s, top page $top_status in" \
  "${top_seconds} s; serving again $(awk -v a="${recovered_at:-0}" -v b="$resumed_at" \
  'BEGIN { printf "%.3f", (a - b) / 1000 }') s after it continued"
kill -TERM "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=""

failed=0
[ -n "$recovered_at" ] || { echo "postgresql-stall: no success after PostgreSQL continued" >&2; failed=1; }
[ "$stalled_answers" -gt 0 ] && [ "$stalled_503" -eq "$stalled_answers" ] ||
  { echo "postgresql-stall: answers other than 503 while PostgreSQL was stalled" >&2; failed=1; }
awk -v w="$stalled_worst_ms" 'BEGIN { exit !(w < 1000) }' ||
  { echo "postgresql-stall: a 503 took ${stalled_worst_ms} ms" >&2; failed=1; }
[ "$health_status" = 503 ] || { echo "postgresql-stall: health said $health_status" >&2; failed=1; }
[ "$top_status" = 200 ] || { echo "postgresql-stall: the top page got $top_status" >&2; failed=1; }
exit "$failed"
