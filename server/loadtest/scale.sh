#!/usr/bin/env bash
# The leaderboard at scale, on this machine and over loopback only: for each board size, fills
# a board straight in the database (bulk SQL, not HTTP), then measures floeguard-server on
# SQLite with one process and on PostgreSQL with one and four processes behind HAProxy, beside
# a Redis sorted set of the same size as the yardstick. Prints a table of figures.
#   server/loadtest/scale.sh [SIZES (default "100000 1000000 10000000")] [SECONDS (default 5)]
# Every post is a bottom-ranked improvement (the costliest kind); every read is signed, so each
# answer carries the caller's own rank. A row of SQLite on tmpfs shows a post without the disk's
# flush, as a yardstick only. FG_SERVER=path/to/floeguard-server measures another
# build (a before/after comparison run back to back).
set -euo pipefail
cd "$(dirname "$0")/../.."
SIZES=${1:-100000 1000000 10000000}
SECONDS_EACH=${2:-5}
SERVER=${FG_SERVER:-./build/server/floeguard-server}
LOADGEN=./build/server/floeguard-loadgen
cmake --build build --target floeguard-server floeguard-loadgen -j "${FG_JOBS:-4}" >/dev/null
ulimit -n "$(ulimit -Hn)"
BOARD=floeguard_leaderboard
# Filled entries score from here up, so that the measured posts, all below, rank last.
FILL_FLOOR=1000000
EXTRA='{"name": "abc", "characterCode": "ib_cat"}'

WORK=$(mktemp -d /tmp/floeguard-scale.XXXXXX)
chmod 711 "$WORK" # the postgres user needs to reach its cluster inside
PIDS=()
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
PG_AS=()
[ "$(id -u)" -eq 0 ] && PG_AS=(runuser -u postgres --)
cleanup() {
  for pid in "${PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -d "$WORK/pg/data" ]; then
    "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  [ -n "${REDIS_PID:-}" ] && kill -KILL "$REDIS_PID" 2>/dev/null
  rm -rf "$WORK" ${SHM:+"$SHM"}
}
trap cleanup EXIT

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
free_port() {
  local port=$((20000 + RANDOM % 12000)) # below the ephemeral range
  while answers "$port"; do port=$((port + 1)); done
  echo "$port"
}
wait_for() { for _ in $(seq 3000); do answers "$1" && return 0; sleep 0.05; done; return 1; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN {printf "%.1f", b - a}'; }
rss_mb() { awk '/VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status"; }
stop_started() {
  for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  PIDS=()
}

RESULTS=$WORK/results.md
{
  echo "| setup | entries | fill (s) | start-up, ranks loaded (s) | memory per process (MB) | post, 1 client: p50 / p99 (ms) | signed read, 1 client: p50 / p99 (ms) | durable posts/s, 64 connections (p99 ms) | signed reads/s, 1000 connections | 5000 signed reads/s offered by 1000 connections: p50 / p99 (ms) | health during reads: slowest (s), failed | SIGKILL and restart to serving (s) |"
  echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
} >"$RESULTS"

# --- Redis, the yardstick: a sorted set of the same size ---
REDIS_PORT=$(free_port)
redis-server --port "$REDIS_PORT" --bind 127.0.0.1 --save '' --appendonly no \
  --maxclients 20000 >"$WORK/redis.log" 2>&1 &
REDIS_PID=$!
wait_for "$REDIS_PORT" || { cat "$WORK/redis.log"; exit 1; }
redis_bench() { # CONNECTIONS COMMAND...: "rps / p50 ms"
  local connections=$1
  shift
  redis-benchmark -p "$REDIS_PORT" -c "$connections" -n 300000 -r "$REDIS_SIZE" --csv "$@" \
    2>/dev/null | tail -n 1 | tr -d '"' | awk -F, '{printf "%.0f/s, p50 %s ms", $2, $5}'
}
redis_yardstick() { # SIZE
  REDIS_SIZE=$1
  redis-cli -p "$REDIS_PORT" DEL board >/dev/null
  local started chunk=100000 from
  started=$(now)
  for ((from = 0; from < REDIS_SIZE; from += chunk)); do
    # Members named as redis-benchmark's __rand_int__ spells them, twelve digits.
    redis-cli -p "$REDIS_PORT" EVAL "for i = tonumber(ARGV[1]), tonumber(ARGV[2]) do
        redis.call('ZADD', 'board', math.random(0, tonumber(ARGV[3])), string.format('%012d', i))
      end" 0 "$from" "$((from + chunk - 1))" "$((REDIS_SIZE / 10))" >/dev/null
  done
  local fill memory
  fill=$(since "$started")
  memory=$(redis-cli -p "$REDIS_PORT" INFO memory | awk -F: '/^used_memory:/ {printf "%.0f", $2 / 1048576}')
  echo "| Redis sorted set (yardstick) | $REDIS_SIZE | $fill | | $memory | ZADD $(redis_bench 50 ZADD board __rand_int__ __rand_int__) | ZREVRANK $(redis_bench 50 ZREVRANK board __rand_int__) | | ZREVRANK at 1000 connections: $(redis_bench 1000 ZREVRANK board __rand_int__) | | | |" >>"$RESULTS"
}

# --- PostgreSQL, a throwaway cluster ---
mkdir -p "$WORK/pg"
[ "$(id -u)" -eq 0 ] && chown postgres "$WORK/pg"
PG_PORT=$(free_port)
"${PG_AS[@]}" "$PG_BIN/initdb" -D "$WORK/pg/data" -A trust -U floeguard >/dev/null
"${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -l "$WORK/pg/log" -w \
  -o "-p $PG_PORT -k $WORK/pg -c listen_addresses=127.0.0.1 -c max_connections=200 -c shared_buffers=1GB -c max_wal_size=8GB" \
  start >/dev/null || { cat "$WORK/pg/log"; exit 1; }
psql_value() { "${PG_AS[@]}" "$PG_BIN/psql" -h 127.0.0.1 -p "$PG_PORT" -U floeguard -v ON_ERROR_STOP=1 -qAt "$@"; }
psql_run() { psql_value "$@" >/dev/null; }

# The schema is the server's own: `stats` opens the store, which creates it.
make_schema() { "$SERVER" stats --database "$1" >/dev/null; }

# An earlier build's schema (FG_SERVER) may lack the rank index's entry ids: fill what it has.
fill_sqlite() { # PATH SIZE
  make_schema "sqlite:$1"
  # Indexes are built once after the rows rather than row by row, as the server made them.
  local indexes drops ids=0 changes=0
  indexes=$(sqlite3 "$1" "SELECT sql || ';' FROM sqlite_master WHERE tbl_name = 'scores'
                          AND type = 'index' AND sql IS NOT NULL AND name <> 'scores_by_entry'")
  drops=$(sqlite3 "$1" "SELECT 'DROP INDEX ' || name || ';' FROM sqlite_master
                        WHERE tbl_name = 'scores' AND type = 'index' AND sql IS NOT NULL
                        AND name <> 'scores_by_entry'")
  ids=$(sqlite3 "$1" "SELECT COUNT(*) FROM pragma_table_info('scores') WHERE name = 'entry_id'")
  changes=$(sqlite3 "$1" "SELECT COUNT(*) FROM pragma_table_info('scores') WHERE name = 'changed_order'")
  sqlite3 "$1" <<SQL
PRAGMA synchronous = OFF;
$drops
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $2)
INSERT INTO scores (board, player_id, score, extra_data, achieved_order, achieved_at, verified
                    $([ "$ids" = 1 ] && echo ", entry_id") $([ "$changes" = 1 ] && echo ", changed_order"))
SELECT '$BOARD', printf('fill%010d', i), $FILL_FLOOR + abs(random()) % ($2 / 10 + 1), '$EXTRA',
       i, 0, 1 $([ "$ids" = 1 ] && echo ", i") $([ "$changes" = 1 ] && echo ", i") FROM n;
COMMIT;
$indexes
ANALYZE;
SQL
}

fill_postgresql() { # DATABASE SIZE
  psql_run -d postgres -c "CREATE DATABASE $1"
  make_schema "postgresql://floeguard@127.0.0.1:$PG_PORT/$1"
  local ids
  ids=$(psql_value -d "$1" -c "SELECT COUNT(*) FROM information_schema.columns
                                 WHERE table_name = 'scores' AND column_name = 'entry_id'")
  psql_run -d "$1" <<SQL
DROP INDEX scores_by_rank;
DROP INDEX IF EXISTS scores_by_change;
INSERT INTO scores (board, player_id, score, extra_data, achieved_order, achieved_at, verified
                    $([ "$ids" = 1 ] && echo ", entry_id"))
SELECT '$BOARD', 'fill' || lpad(i::text, 10, '0'), $FILL_FLOOR + floor(random() * ($2 / 10 + 1))::int,
       '$EXTRA', i, 0, TRUE $([ "$ids" = 1 ] && echo ", i") FROM generate_series(1, $2) i;
SELECT setval('score_order', $2);
$([ "$ids" = 1 ] && echo "SELECT setval('scores_entry_id_seq', $2);")
CREATE INDEX scores_by_rank ON scores (board, score DESC, achieved_order);
$([ "$ids" = 1 ] && echo "CREATE INDEX scores_by_change ON scores (changed_in);")
VACUUM ANALYZE scores;
SQL
}

SERVER_PORTS=()
SERVER_PIDS=()
start_server() { # DATABASE: starts one more process, appends its port and pid
  local port
  port=$(free_port)
  "$SERVER" --port "$port" --database "$1" --sign-up-limit off --address-limit off \
    --player-limit off --verify off --threads 4 2>>"$WORK/server-$port.log" &
  local pid=$!
  PIDS+=("$pid")
  wait_for "$port" || { tail -n 5 "$WORK/server-$port.log"; exit 1; }
  SERVER_PORTS+=("$port")
  SERVER_PIDS+=("$pid")
}

SCORE_BASE=0
wrk_posts() { # URL THREADS CONNECTIONS OUT
  FG_TOKENS=$WORK/tokens FG_WRK_THREADS=$2 FG_SCORE_BASE=$SCORE_BASE \
    wrk -t"$2" -c"$3" -d"${SECONDS_EACH}s" --latency -s server/loadtest/scale-post.lua "$1" >"$4"
  SCORE_BASE=$((SCORE_BASE + 100000))
}
wrk_reads() { # URL THREADS CONNECTIONS OUT
  FG_TOKENS=$WORK/tokens FG_WRK_THREADS=$2 \
    wrk -t"$2" -c"$3" -d"${SECONDS_EACH}s" --latency -s server/loadtest/signed-read.lua "$1" >"$4"
}
percentiles() { # wrk output: "p50 / p99" in ms
  awk 'function ms(v) { if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0;
                        if (v ~ /s$/) return v * 1000; return v }
       $1 == "50%" {p50 = ms($2)} $1 == "99%" {p99 = ms($2)}
       END {printf "%.2f / %.2f", p50, p99}' "$1"
}
ok_rate() { # wrk output: 2xx answers per second, and how many were not
  awk '/Non-2xx/ {bad += $NF} /requests in/ {n = $1; t = $4; sub(/s,$/, "", t)}
       END {printf "%.0f", (n - bad) / t; if (bad) printf " (%d not 2xx)", bad}' "$1"
}

measure() { # NAME DATABASE PROCESSES SIZE FILL_SECONDS
  local name=$1 database=$2 processes=$3 size=$4 fill=$5
  SCORE_BASE=0 # new players each time
  SERVER_PORTS=()
  SERVER_PIDS=()
  local started
  started=$(now)
  start_server "$database"
  local startup
  startup=$(since "$started")
  for ((i = 1; i < processes; i++)); do start_server "$database"; done
  local port=${SERVER_PORTS[0]}
  if [ "$processes" -gt 1 ]; then
    port=$(free_port)
    # As docs/backend.md gives it: health checks every 2 s, each with a 2 s timeout.
    {
      printf 'global\n  maxconn 8000\n  nbthread 4\n'
      printf 'defaults\n  mode http\n  timeout connect 5s\n  timeout client 30s\n'
      printf '  timeout server 30s\n  timeout check 2s\n  option http-keep-alive\n'
      printf 'frontend api\n  bind 127.0.0.1:%s\n  maxconn 8000\n  default_backend servers\n' "$port"
      printf 'backend servers\n  balance roundrobin\n  option httpchk GET /v1/health\n'
      for i in "${!SERVER_PORTS[@]}"; do
        printf '  server s%s 127.0.0.1:%s check maxconn 1000\n' "$i" "${SERVER_PORTS[$i]}"
      done
    } >"$WORK/haproxy.cfg"
    haproxy -f "$WORK/haproxy.cfg" -db >"$WORK/haproxy.log" 2>&1 &
    PIDS+=($!)
    wait_for "$port" || { cat "$WORK/haproxy.log"; exit 1; }
    sleep 2 # the first health checks
  fi
  local url=http://127.0.0.1:$port

  rm -f "$WORK"/tokens.*
  FG_TOKENS_PREFIX=$WORK/tokens. wrk -t4 -c32 -d2s -s server/loadtest/signup.lua \
    "$url/v1/players" >/dev/null
  cat "$WORK"/tokens.* >"$WORK/tokens"

  wrk_posts "$url" 1 1 "$WORK/post1.txt"
  wrk_posts "$url" 4 64 "$WORK/posts.txt"
  wrk_reads "$url" 1 1 "$WORK/read1.txt"
  # Health, as a balancer asks for it, all through the signed-read load.
  (
    end=$(($(date +%s) + SECONDS_EACH))
    while [ "$(date +%s)" -lt "$end" ]; do
      curl -s -o /dev/null -m 2 -w '%{http_code} %{time_total}\n' \
        "http://127.0.0.1:${SERVER_PORTS[0]}/v1/health" || echo "000 2"
      sleep 0.2
    done
  ) >"$WORK/health.txt" &
  local health_pid=$!
  wrk_reads "$url" 8 1000 "$WORK/reads.txt"
  wait "$health_pid"
  local health
  health=$(awk '{if ($2 > m) m = $2} $1 != 200 {bad++} END {printf "%.3f, %d of %d", m, bad, NR}' \
    "$WORK/health.txt")
  local steady
  steady=$(FG_TOKENS=$WORK/tokens "$LOADGEN" "$port" \
    "/v1/leaderboards/$BOARD/entries?first=0&last=4" 1000 5000 "$SECONDS_EACH" |
    awk '{printf "%s / %s", $8, $11; if ($4 != 0) printf " (%s failed)", $4}') || true

  local memory=""
  for pid in "${SERVER_PIDS[@]}"; do memory+="$(rss_mb "$pid") "; done

  # A crash and restart of the first process: how soon it serves ranks again.
  kill -KILL "${SERVER_PIDS[0]}"
  wait "${SERVER_PIDS[0]}" 2>/dev/null || true
  started=$(now)
  "$SERVER" --port "${SERVER_PORTS[0]}" --database "$database" --verify off \
    2>>"$WORK/restart.log" &
  PIDS+=($!)
  wait_for "${SERVER_PORTS[0]}" || { tail -n 5 "$WORK/restart.log"; exit 1; }
  local restart
  restart=$(since "$started")

  echo "| $name | $size | $fill | $startup | ${memory% } | $(percentiles "$WORK/post1.txt") | $(percentiles "$WORK/read1.txt") | $(ok_rate "$WORK/posts.txt") ($(percentiles "$WORK/posts.txt" | cut -d/ -f2 | tr -d ' ')) | $(ok_rate "$WORK/reads.txt") | $steady | $health | $restart |" >>"$RESULTS"
  stop_started
}

for size in $SIZES; do
  redis_yardstick "$size"
  started=$(now)
  fill_sqlite "$WORK/board.db" "$size"
  fill=$(since "$started")
  # The yardstick of a faster flush: the same file on tmpfs, where a commit's flush costs
  # nothing. Not durable, so never a setting to run; it shows what the disk adds to a post.
  SHM=$(mktemp -d /dev/shm/floeguard-scale.XXXXXX)
  cp "$WORK/board.db" "$SHM/board.db"
  measure "SQLite, 1 process" "sqlite:$WORK/board.db" 1 "$size" "$fill"
  rm -f "$WORK"/board.db*
  measure "SQLite on tmpfs, 1 process (yardstick: no disk flush)" "sqlite:$SHM/board.db" 1 "$size" "$fill"
  rm -rf "$SHM"
  SHM=
  started=$(now)
  fill_postgresql "board$size" "$size"
  fill=$(since "$started")
  database="postgresql://floeguard@127.0.0.1:$PG_PORT/board$size"
  measure "PostgreSQL, 1 process" "$database" 1 "$size" "$fill"
  measure "PostgreSQL, 4 processes + HAProxy" "$database" 4 "$size" "$fill"
  psql_run -d postgres -c "DROP DATABASE board$size"
  cat "$RESULTS"
done
