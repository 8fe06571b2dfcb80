#!/usr/bin/env bash
# Verification workers killed with SIGKILL while they play: every run posted is still verified,
# once, by another worker after the lease, and the serving process's health tells when no worker
# is left.
#   tests/faults/verify-workers.sh [TRIALS] [BUILD_DIR]
set -euo pipefail
trials=${1:-3}
build=${2:-build}
server=$build/server/floeguard-server
game=$build/floeguard
here=$(dirname "$0")
for tool in "$server" "$game"; do
  [ -x "$tool" ] || { echo "verify-workers: no $tool (build first)" >&2; exit 2; }
done
source "$here/postgresql.sh"
work=$(mktemp -d)
cleanup() {
  stop_test_postgresql
  rm -rf "$work"
}
start_test_postgresql
trap cleanup EXIT
HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless --bot --perks random \
  --until-game-over --report --seed 7 --record "$work/run.fgr" 2>/dev/null | tail -n 1 >"$work/run.json"
python3 "$here/worker-kill.py" "$server" "$FG_TEST_POSTGRESQL_URL" "$PG_BIN/psql" \
  "$work/run.fgr" "$work/run.json" "$trials" "$work"
