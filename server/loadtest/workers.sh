#!/usr/bin/env bash
# Verification workers' figures on this machine, over loopback only: verified runs a second
# with 1, 2 and 4 worker processes on a backlog, beside one serving process verifying on its own
# threads, and the time from post to verdict at a fixed rate of posts. Starts and stops its own
# PostgreSQL cluster.
#   server/loadtest/workers.sh [BUILD_DIR] [BACKLOG] [RATE] [SECONDS] [RATE_WORKERS] [THREADS]
# Defaults: build, a backlog of 120 runs, 10 posts a second for 30 s on 4 workers of 2 threads.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/faults/postgresql.sh"
work=$(mktemp -d)
cleanup() {
  stop_test_postgresql
  rm -rf "$work"
}
start_test_postgresql
trap cleanup EXIT
for seed in 1 2 3 4 5; do
  HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/floeguard" --headless --bot \
    --perks random --until-game-over --report --seed "$seed" --record "$work/$seed.fgr" \
    2>/dev/null | tail -n 1 >"$work/$seed.json"
done
python3 "$here/workers.py" "$build/server/floeguard-server" "$FG_TEST_POSTGRESQL_URL" \
  "$PG_BIN/psql" "$work" "${2:-120}" "${3:-10}" "${4:-30}" "${5:-4}" "${6:-2}"
