#!/usr/bin/env bash
# Start-up time of the windowed game: from process start to the first frame presented (the first
# that takes input), as the game's own `--frames 1 --report` gives it (startToFirstFrameMs), under
# Xvfb. Each game is measured with a cold raster cache (emptied before every run), a stale one
# (its rasters removed but the list of what the last run used kept, as after new art) and a warm
# one (filled by a first run), each in a fresh HOME of its own; the games take turns run by run,
# so they share the machine's drift. Prints min, median and max in milliseconds.
#   bench/start-time.sh [-n RUNS] GAME [GAME ...] [-- GAME OPTIONS]
# e.g. bench/start-time.sh -n 9 ./old/floeguard ./build/floeguard -- --scene GamePlayScene
# (a game copied out of its build tree finds its assets through FLOEGUARD_ASSETS or --assets)
set -euo pipefail
runs=7
if [ "${1:-}" = -n ]; then
  runs=$2
  shift 2
fi
games=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  games+=("$1")
  shift
done
[ "${1:-}" = -- ] && shift
[ ${#games[@]} -gt 0 ] || { echo "usage: start-time.sh [-n RUNS] GAME [GAME ...] [-- OPTIONS]" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "start-time: needs xvfb-run (Debian package xvfb)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fresh home: no cache, no profile, and an online server address nobody answers at, so the game
# never talks to a server that happens to run here.
new_home() {
  local home=$work/home-$1
  mkdir -p "$home/.config/floeguard"
  echo '{"backendUrl": "http://127.0.0.1:9", "analytics": false}' >"$home/.config/floeguard/settings.json"
  echo "$home"
}

start_ms() { # GAME HOME [OPTIONS]
  local game=$1 home=$2
  shift 2
  env -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CONFIG_HOME HOME="$home" \
    xvfb-run -a -s "-screen 0 1920x1080x24" "$game" --frames 1 --report "$@" 2>/dev/null |
    grep -o '"startToFirstFrameMs":[0-9.]*' | cut -d: -f2
}

for g in "${!games[@]}"; do
  for state in cold stale warm; do
    home=$(new_home "$g-$state")
    start_ms "${games[$g]}" "$home" "$@" >/dev/null  # the profile is made, the cache filled
    echo "$home" >"$work/home-$g-$state.path"
  done
done
for _ in $(seq "$runs"); do
  for g in "${!games[@]}"; do
    for state in cold stale warm; do
      home=$(cat "$work/home-$g-$state.path")
      [ "$state" = cold ] && rm -rf "$home/.cache/floeguard"
      [ "$state" = stale ] && rm -f "$home"/.cache/floeguard/*/*.png
      start_ms "${games[$g]}" "$home" "$@" >>"$work/ms-$g-$state"
    done
  done
done
printf '%-40s %-5s %8s %8s %8s\n' game cache min median max
for g in "${!games[@]}"; do
  for state in cold stale warm; do
    sort -n "$work/ms-$g-$state" | awk -v game="${games[$g]}" -v state="$state" '
      { v[NR] = $1 }
      END { printf "%-40s %-5s %8.1f %8.1f %8.1f\n", game, state, v[1], v[int((NR + 1) / 2)], v[NR] }'
  done
done
