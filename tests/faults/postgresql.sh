# Sourced by ./run and the fault scripts (bash).

answers() { (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null; }

# A throwaway PostgreSQL cluster for the storage tests: own data directory and a free port,
# run as the postgres user when we are root (initdb refuses root). Stopped on exit.
PG_DIR=""
PG_BIN=""
PG_AS=()
PG_PORT=""
stop_test_postgresql() {
  [ -n "$PG_DIR" ] || return 0
  "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$PG_DIR"
}
start_test_postgresql() {
  PG_BIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  PG_DIR=$(mktemp -d /tmp/floeguard-pg.XXXXXX)
  trap stop_test_postgresql EXIT
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$PG_DIR"
    PG_AS=(runuser -u postgres --)
  fi
  local port=$((20000 + RANDOM % 12000)) # below the ephemeral range
  while answers 127.0.0.1 "$port"; do port=$((port + 1)); done
  "${PG_AS[@]}" "$PG_BIN/initdb" -D "$PG_DIR/data" -A trust -U floeguard >"$PG_DIR/initdb.log"
  PG_PORT=$port
  start_postgresql_again
  export FG_TEST_POSTGRESQL_URL="postgresql://floeguard@127.0.0.1:$port/postgres"
}
# An outage of the running cluster: `immediate` stops it as a crash would.
stop_postgresql_now() {
  "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m "${1:-fast}" -w stop >/dev/null
}
start_postgresql_again() {
  "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/log" -w \
    -o "-p $PG_PORT -k $PG_DIR -c listen_addresses=127.0.0.1" start >/dev/null
}
