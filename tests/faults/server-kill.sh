#!/usr/bin/env bash
# The server's promises under faults, with figures:
# - SIGKILL the server at random moments of a load of score posts and restart it, with SQLite and
#   with PostgreSQL: every post acknowledged with 200 (by floeguard-postload's own log) is still on
#   the board afterwards.
# - Stop PostgreSQL under load: while it is away the server answers 503 quickly, and it serves
#   again by itself once PostgreSQL is back (seconds to recover); a headless game pointed at the
#   server meanwhile keeps its frame times.
#   tests/faults/server-kill.sh [KILLS] [BUILD_DIR]
set -euo pipefail
kills=${1:-20}
build=${2:-build}
server=$build/server/floeguard-server
load=$build/server/floeguard-postload
game=$build/floeguard
for tool in "$server" "$load" "$game"; do
  [ -x "$tool" ] || { echo "server-kill: no $tool (build first)" >&2; exit 2; }
done
command -v jq >/dev/null || { echo "server-kill: needs jq" >&2; exit 2; }
source "$(dirname "$0")/postgresql.sh"

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -KILL "$server_pid" 2>/dev/null
  stop_test_postgresql
  rm -rf "$work"
}
start_test_postgresql
trap cleanup EXIT

players=40
now_ms() { date +%s%3N; }
free_port() {
  local port=$((20000 + RANDOM % 12000))
  while answers 127.0.0.1 "$port"; do port=$((port + 1)); done
  echo "$port"
}

start_server() { # DATABASE PORT
  # The load posts carry no replay: with verification on they would not be stored at all.
  "$server" --database "$1" --port "$2" --threads 4 --verify off --sign-up-limit off \
    --player-limit off --address-limit off 2>>"$work/server.log" &
  server_pid=$!
  for _ in $(seq 100); do
    answers 127.0.0.1 "$2" && return 0
    sleep 0.05
  done
  echo "server-kill: the server did not start; see its log:" >&2
  tail -n 5 "$work/server.log" >&2
  exit 1
}

# Posts acknowledged but missing: a player's best on the board below their last acknowledged score.
lost_acknowledged() { # PORT ACKED
  curl -sf "http://127.0.0.1:$1/v1/leaderboards/floeguard_leaderboard/entries?first=0&last=99" |
    jq -r '.data.leaderboard[] | "\(.playerId) \(.score)"' >"$work/board.txt"
  awk 'NR == FNR { board[$1] = $2; next }
       { if ($2 > best[$1]) best[$1] = $2 }
       END { lost = 0; for (p in best) if (!(p in board) || board[p] < best[p]) lost++; print lost }' \
    "$work/board.txt" "$2"
}

total_lost=0
total_kills=0
for engine in sqlite postgresql; do
  port=$(free_port)
  if [ "$engine" = sqlite ]; then
    database=sqlite:$work/server.db
  else
    database=$FG_TEST_POSTGRESQL_URL
  fi
  start_server "$database" "$port"
  "$load" "$port" "$players" 4 400 $((kills * 3 / 2 + 3)) "$work/acked-$engine.txt" \
    "$work/answers-$engine.txt" >"$work/load-$engine.txt" &
  load_pid=$!
  sleep 1
  for _ in $(seq "$kills"); do
    sleep "0.$((RANDOM % 9 + 1))$((RANDOM % 10))"
    kill -KILL "$server_pid"
    wait "$server_pid" 2>/dev/null || true
    start_server "$database" "$port"
    total_kills=$((total_kills + 1))
  done
  wait "$load_pid" || { echo "server-kill: the load generator failed" >&2; exit 1; }
  lost=$(lost_acknowledged "$port" "$work/acked-$engine.txt")
  total_lost=$((total_lost + lost))
  echo "$engine: $kills kills, $(cat "$work/load-$engine.txt"), players with acknowledged scores" \
    "lost: $lost of $(cut -d' ' -f1 "$work/acked-$engine.txt" | sort -u | wc -l)"
  kill -TERM "$server_pid"
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
done

# PostgreSQL goes away for a while under load and comes back.
port=$(free_port)
start_server "$FG_TEST_POSTGRESQL_URL" "$port"
# A bot run with perks and summons that ends in a game over, so it signs in, sends analytics
# and posts its score.
run_game() { # PROFILE [OPTIONS...]
  local profile=$1
  shift
  "$game" --headless --seed 4 --bot --perks random --summon gunner,tank --until-game-over \
    --report --profile "$profile" "$@" 2>&1 >/dev/null | grep -m 1 meanFrameMs
}
offline_report=$(run_game "$work/game-offline")
"$load" "$port" "$players" 4 200 14 "$work/acked-outage.txt" "$work/answers-outage.txt" \
  >"$work/load-outage.txt" &
load_pid=$!
sleep 3
away_from=$(now_ms)
stop_postgresql_now immediate
away_report=$(run_game "$work/game-away" --backend "http://127.0.0.1:$port")
sleep 2
away_until=$(now_ms)
start_postgresql_again
back_at=$(now_ms)
wait "$load_pid" || { echo "server-kill: the load generator failed" >&2; exit 1; }
lost=$(lost_acknowledged "$port" "$work/acked-outage.txt")
total_lost=$((total_lost + lost))
# While away: what the answers were and how long they took. After: the first 200.
read -r away_answers away_503 away_worst_ms < <(awk -v from="$away_from" -v until="$away_until" \
  '$1 >= from + 200 && $1 <= until { n++; if ($2 == 503) r++; if ($3 > w) w = $3 }
   END { printf "%d %d %.1f\n", n, r, w }' "$work/answers-outage.txt")
recovered_at=$(awk -v back="$back_at" '$1 >= back && $2 == 200 { print $1; exit }' \
  "$work/answers-outage.txt")
echo "postgresql away $(((away_until - away_from) / 1000)) s: $away_answers answers, $away_503 of" \
  "them 503, slowest ${away_worst_ms} ms; serving again $(awk -v a="${recovered_at:-0}" \
  -v b="$back_at" 'BEGIN { printf "%.3f", (a - b) / 1000 }') s after it was back;" \
  "acknowledged scores lost: $lost"
echo "game frame times offline:              $offline_report"
echo "game frame times, server's db away:    $away_report"
kill -TERM "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=""

failed=0
[ "$total_lost" -eq 0 ] || { echo "server-kill: $total_lost acknowledged scores lost" >&2; failed=1; }
[ -n "$recovered_at" ] || { echo "server-kill: no success after PostgreSQL returned" >&2; failed=1; }
[ "$away_answers" -gt 0 ] && [ "$away_503" -eq "$away_answers" ] ||
  { echo "server-kill: answers other than 503 while PostgreSQL was away" >&2; failed=1; }
awk -v w="$away_worst_ms" 'BEGIN { exit !(w < 1000) }' ||
  { echo "server-kill: a 503 took ${away_worst_ms} ms" >&2; failed=1; }
echo "server-kill: $total_kills kills, $total_lost acknowledged scores lost"
exit "$failed"
