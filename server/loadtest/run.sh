#!/usr/bin/env bash
# Load test of floeguard-server on this machine, loopback only: SQLite and PostgreSQL, one
# process and four behind HAProxy, with Redis as the yardstick. Prints a table of figures.
#   server/loadtest/run.sh [seconds per measurement, default 10]
# wrk measures throughput in a closed loop; hey -c 1000 -q 5 offers a fixed 5000 requests per
# second over 1000 connections and reports the latency at that load. hey's connections tick in
# step, so its load comes in bursts of up to 1000 requests; floeguard-loadgen offers the same
# rate with the connections' schedules spread evenly, the steady load the target is about.
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_EACH=${1:-10}
# FG_SERVER: another build of the server to measure (a before/after comparison).
SERVER=${FG_SERVER:-./build/server/floeguard-server}
LOADGEN=./build/server/floeguard-loadgen
cmake --build build --target floeguard-server floeguard-loadgen -j "${FG_JOBS:-4}" >/dev/null
ulimit -n "$(ulimit -Hn)"

WORK=$(mktemp -d /tmp/floeguard-load.XXXXXX)
chmod 711 "$WORK"  # the postgres user needs to reach its cluster inside
PIDS=()
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
PG_AS=()
[ "$(id -u)" -eq 0 ] && PG_AS=(runuser -u postgres --)
cleanup() {
  for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -d "$WORK/pg/data" ]; then
    "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
free_port() {
  local port=$((20000 + RANDOM % 12000)) # below the ephemeral range
  while answers "$port"; do port=$((port + 1)); done
  echo "$port"
}
wait_for() { for _ in $(seq 100); do answers "$1" && return 0; sleep 0.1; done; return 1; }
stop_started() {
  for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  PIDS=()
}

RESULTS=$WORK/results.md
echo "| setup | stored score posts/s (wrk -c 64) | top-5 reads/s (wrk -c 1000) | 5000 reads/s offered by 1000 connections, hey -q 5: p50 / p99 | same, spread evenly (floeguard-loadgen) |" >"$RESULTS"
echo "| --- | --- | --- | --- | --- |" >>"$RESULTS"

# --- Redis, the yardstick ---
REDIS_PORT=$(free_port)
redis-server --port "$REDIS_PORT" --bind 127.0.0.1 --save '' --appendonly no \
  --maxclients 20000 >"$WORK/redis.log" 2>&1 &
PIDS+=($!)
wait_for "$REDIS_PORT" || { cat "$WORK/redis.log"; exit 1; }
redis_rate() {
  redis-benchmark -p "$REDIS_PORT" -c 1000 -n 500000 -r 1000000 -q "$@" 2>/dev/null |
    tr '\r' '\n' | grep -o '[0-9.]* requests per second' | tail -n 1 | cut -d' ' -f1
}
ZADD=$(redis_rate ZADD board __rand_int__ player:__rand_int__)
ZREV=$(redis_rate ZREVRANGE board 0 4)
echo "| Redis (redis-benchmark -c 1000) | ZADD $ZADD | ZREVRANGE 0 4: $ZREV | | |" >>"$RESULTS"
stop_started

# --- PostgreSQL, a throwaway cluster ---
mkdir -p "$WORK/pg"
[ "$(id -u)" -eq 0 ] && chown postgres "$WORK/pg"
PG_PORT=$(free_port)
"${PG_AS[@]}" "$PG_BIN/initdb" -D "$WORK/pg/data" -A trust -U floeguard >/dev/null
"${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -l "$WORK/pg/log" -w \
  -o "-p $PG_PORT -k $WORK/pg -c listen_addresses=127.0.0.1 -c max_connections=200" \
  start >/dev/null || { cat "$WORK/pg/log"; exit 1; }

# measure NAME DATABASE PROCESSES
measure() {
  local name=$1 database=$2 processes=$3 port
  # The posts must be stored to count: without a replay a post is not stored while verification
  # is on (202 "unverified"), and a player's limit would answer 429 instead of storing. Both
  # stay on by default; here they are off so that the post rate is stored posts.
  local limits=(--sign-up-limit off --address-limit off --player-limit off --verify off --threads 4)
  local ports=()
  for i in $(seq "$processes"); do
    port=$(free_port)
    "$SERVER" --port "$port" --database "$database" "${limits[@]}" \
      2>"$WORK/$name-$i.log" &
    PIDS+=($!)
    wait_for "$port" || { cat "$WORK/$name-$i.log"; exit 1; }
    ports+=("$port")
  done
  port=${ports[0]}
  if [ "$processes" -gt 1 ]; then
    port=$(free_port)
    {
      printf 'global\n  maxconn 8000\n  nbthread 4\n'
      printf 'defaults\n  mode http\n  timeout connect 5s\n  timeout client 30s\n'
      printf '  timeout server 30s\n  option http-keep-alive\n  http-reuse always\n'
      printf 'frontend api\n  bind 127.0.0.1:%s\n  maxconn 8000\n  default_backend servers\n' "$port"
      printf 'backend servers\n  balance roundrobin\n'
      for i in "${!ports[@]}"; do printf '  server s%s 127.0.0.1:%s maxconn 1000\n' "$i" "${ports[$i]}"; done
    } >"$WORK/haproxy.cfg"
    haproxy -f "$WORK/haproxy.cfg" -db >"$WORK/haproxy.log" 2>&1 &
    PIDS+=($!)
    wait_for "$port" || { cat "$WORK/haproxy.log"; exit 1; }
  fi
  local url=http://127.0.0.1:$port

  # Players first, then their posts, then reads of the board they filled.
  rm -f "$WORK"/tokens.*
  FG_TOKENS_PREFIX=$WORK/tokens. wrk -t4 -c32 -d3s -s server/loadtest/signup.lua \
    "$url/v1/players" >/dev/null
  cat "$WORK"/tokens.* >"$WORK/tokens"
  local players
  players=$(wc -l <"$WORK/tokens")
  local posts reads latency
  FG_TOKENS=$WORK/tokens FG_WRK_THREADS=4 wrk -t4 -c64 -d"${SECONDS_EACH}s" --latency \
    -s server/loadtest/post.lua "$url" >"$WORK/$name-posts.txt"
  local page="$url/v1/leaderboards/floeguard_leaderboard/entries?first=0&last=4"
  reads=$(wrk -t8 -c1000 -d"${SECONDS_EACH}s" "$page" | tee "$WORK/$name-reads.txt" |
    awk '/Requests\/sec/ {print $2}')
  hey -c 1000 -q 5 -z "${SECONDS_EACH}s" "$page" >"$WORK/$name-hey.txt"
  latency=$(awk '/50% in/ {p50=$3*1000} /99% in/ {p99=$3*1000} /Requests\/sec/ {rps=$2}
    END {printf "%.2f ms / %.2f ms (%.0f reads/s served)", p50, p99, rps}' "$WORK/$name-hey.txt")
  local steady
  steady=$("$LOADGEN" "$port" "/v1/leaderboards/floeguard_leaderboard/entries?first=0&last=4" \
    1000 5000 "$SECONDS_EACH" | awk '{printf "%s ms / %s ms", $8, $11}')
  # Not-2xx answers and socket errors are counted apart, never as throughput.
  local posts_refused reads_refused
  posts_refused=$(awk '/Non-2xx/ {s+=$NF} END {print s+0}' "$WORK/$name-posts.txt")
  reads_refused=$(awk '/Non-2xx/ {s+=$NF} END {print s+0}' "$WORK/$name-reads.txt")
  local post_latency
  post_latency=$(awk '$1 == "50%" {p50=$2} $1 == "99%" {p99=$2} END {printf "p50 %s, p99 %s", p50, p99}' \
    "$WORK/$name-posts.txt")
  # Stored posts: wrk's completed requests less the refused ones, over its measured time.
  posts=$(awk -v refused="$posts_refused" '/requests in/ {n=$1; t=$4; sub(/s,$/, "", t)}
    END {printf "%.0f", (n - refused) / t}' "$WORK/$name-posts.txt")
  echo "| $name ($players players) | $posts ($post_latency) | $reads | $latency | $steady |" >>"$RESULTS"
  [ "$posts_refused" -eq 0 ] || echo "  ($name: $posts_refused score posts were not 2xx)" >>"$RESULTS"
  [ "$reads_refused" -eq 0 ] || echo "  ($name: $reads_refused reads were not 2xx)" >>"$RESULTS"
  stop_started
}

measure "SQLite, 1 process" "sqlite:$WORK/one.db" 1
measure "SQLite, 4 processes + HAProxy" "sqlite:$WORK/four.db" 4
"${PG_AS[@]}" "$PG_BIN/psql" -h 127.0.0.1 -p "$PG_PORT" -U floeguard -d postgres -qc \
  "CREATE DATABASE one" -c "CREATE DATABASE four" >/dev/null
measure "PostgreSQL, 1 process" "postgresql://floeguard@127.0.0.1:$PG_PORT/one" 1
measure "PostgreSQL, 4 processes + HAProxy" "postgresql://floeguard@127.0.0.1:$PG_PORT/four" 4

cat "$RESULTS"
