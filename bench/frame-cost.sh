#!/usr/bin/env bash
# What a displayed frame costs at 1280x720 under Xvfb (Mesa's software rasteriser), beside the
# floor (floeguard_floor: one opaque full-screen copy, and that plus one blended layer): the
# displayed-frame benchmark's first and busy wave, 200 frames of the busy wave in a row (the
# crowd marching on the fort), and the game itself in a window (a seeded bot run of 1 200
# frames from the gameplay scene, its first wave and perk hand). Processor time per frame of
# the whole process (the rasteriser's threads too), fills per pixel and peak resident memory.
# The builds take turns run by run, so they share the machine's drift; medians of RUNS runs.
#   bench/frame-cost.sh [-n RUNS] BUILD_DIR [BUILD_DIR ...]
# e.g. bench/frame-cost.sh -n 5 old-build build
set -euo pipefail
runs=5
if [ "${1:-}" = -n ]; then
  runs=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: frame-cost.sh [-n RUNS] BUILD_DIR [BUILD_DIR ...]" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "frame-cost: needs xvfb-run (Debian package xvfb)" >&2; exit 2; }
command -v jq >/dev/null || { echo "frame-cost: needs jq" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "frame-cost: needs /usr/bin/time (Debian package time)" >&2; exit 2; }
for b in "$@"; do
  for p in floeguard floeguard_bench floeguard_floor; do
    [ -x "$b/$p" ] || { echo "frame-cost: $b has no $p" >&2; exit 2; }
  done
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
x() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }

# A home of its own per build: its raster cache is warm after the first run, and the online
# server's address is one nobody answers at.
homes=()
for i in $(seq $#); do
  home=$work/home-$i
  mkdir -p "$home/.config/floeguard"
  echo '{"backendUrl": "http://127.0.0.1:9", "analytics": false}' >"$home/.config/floeguard/settings.json"
  homes+=("$home")
done

game() { # BUILD HOME FRAMES: the report's figures (when it has them), then CPU seconds and peak KiB
  env -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CONFIG_HOME HOME="$2" \
    xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/time -f '%U %S %M' -o "$work/time" \
    "$1/floeguard" --scene GamePlayScene --seed 3 --bot --perks random --frames "$3" \
    --size 1280x720 --report 2>/dev/null >"$work/report" || true
  local figures
  figures=$(grep -m 1 cpuMsPerFrame "$work/report" |
    jq -r '"\(.fillsPerPixel) \(.mostFillsPerPixel)"' || true)
  echo "${figures:-- -} $(tail -n 1 "$work/time" | awk '{print $1 + $2, $3}')"
}

# A window's frame: its processor time over 1 200 frames less that over 300 (the start), per
# frame; fills from the longer run's report, where the build prints them.
window() { # BUILD HOME
  local short long
  short=$(game "$1" "$2" 300)
  long=$(game "$1" "$2" 1200)
  echo "$long $short" | awk '{printf "%.2f %s %s %d\n", ($3 - $7) * 1000 / 900, $1, $2, $4}'
}

bench() { # BUILD: "cpu fills" for each of the three benchmarks
  x "$1/floeguard_bench" --benchmark_filter='BM_GamePlay(DisplayedFrame|BusyWaveRun)' \
    --benchmark_format=json 2>/dev/null |
    jq -r '.benchmarks[] | "\(.run_name) \(.cpu_time) \(.fillsPerPixel)"'
}

builds=("$@")
for i in "${!builds[@]}"; do
  game "${builds[$i]}" "${homes[$i]}" 60 >/dev/null  # fills the raster cache: later starts are warm
done
for _ in $(seq "$runs"); do
  for i in "${!builds[@]}"; do
    b=${builds[$i]}
    x "$b/floeguard_floor" | jq -r '"floor-copy \(.cpuMsPerFrame) \(.peakRssKb)"' >>"$work/$i"
    x "$b/floeguard_floor" --blend | jq -r '"floor-blend \(.cpuMsPerFrame) \(.peakRssKb)"' >>"$work/$i"
    bench "$b" | sed 's/^BM_GamePlay//; s|/iterations:[0-9]*||; s|/process_time||' >>"$work/$i"
    echo "window $(window "$b" "${homes[$i]}")" >>"$work/$i"
  done
done

median() { sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }
col() { awk -v k="$2" -v c="$3" '$1 == k {print $c}' "$work/$1" | median; }
printf '%-28s' ""
for b in "${builds[@]}"; do printf '%24s' "$b"; done
echo
row() { # LABEL KEY COLUMN [SCALE]
  printf '%-28s' "$1"
  for i in "${!builds[@]}"; do
    v=$(col "$i" "$2" "$3")
    if [ "$v" != - ]; then
      v=$(awk -v v="$v" -v s="${4:-}" 'BEGIN {if (s) printf "%.0f", v / s; else printf "%.2f", v}')
    fi
    printf '%24s' "$v"
  done
  echo
}
row "floor copy, ms CPU" floor-copy 2
row "floor copy+blend, ms CPU" floor-blend 2
row "floor peak MiB" floor-blend 3 1024
row "first wave, ms CPU" DisplayedFrame/0 2
row "first wave, fills/pixel" DisplayedFrame/0 3
row "busy wave, ms CPU" DisplayedFrame/1 2
row "busy wave, fills/pixel" DisplayedFrame/1 3
row "busy run, ms CPU" BusyWaveRun 2
row "busy run, fills/pixel" BusyWaveRun 3
row "window, ms CPU" window 2
row "window, fills/pixel" window 3
row "window, most fills/pixel" window 4
row "window peak MiB" window 5 1024
