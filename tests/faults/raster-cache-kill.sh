#!/usr/bin/env bash
# Kills windowed starts (SDL's dummy display) with SIGKILL while they fill an empty raster cache,
# then checks that the next start, which reads every entry its first frame needs, finds none
# damaged: it must start and say nothing about the cache. Half of the kills are timed
# anywhere in the run, the other half land exactly at one of its file writes or renames (strace
# injects the SIGKILL), which puts them inside the PNG writes and between write and rename.
#   tests/faults/raster-cache-kill.sh [TRIALS] [BUILD_DIR]
set -euo pipefail
trials=${1:-40}
build=${2:-build}
game=$build/floeguard
[ -x "$game" ] || { echo "raster-cache-kill: no game at $game (build first)" >&2; exit 2; }
command -v strace >/dev/null || { echo "raster-cache-kill: needs the strace command" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/floeguard"
# Nobody answers there: the runs never talk to a server that happens to run here.
echo '{"backendUrl": "http://127.0.0.1:9", "analytics": false}' >"$XDG_CONFIG_HOME/floeguard/settings.json"
entries=$XDG_CACHE_HOME/floeguard/textures-1
start=(--frames 2 --size 960x540)
now_ms() { date +%s%3N; }

begin=$(now_ms)
"$game" "${start[@]}" >/dev/null 2>&1
full_ms=$(($(now_ms) - begin))
strace -f -c -o "$work/counts" -e trace=write,rename "$game" "${start[@]}" >/dev/null 2>&1
writes=$(awk '$NF == "write" { print $4 }' "$work/counts")
renames=$(awk '$NF == "rename" { print $4 }' "$work/counts")
[ "${renames:-0}" -gt 0 ] || { echo "raster-cache-kill: a cold start renamed no entry into place" >&2; exit 1; }

checked=0
for trial in $(seq "$trials"); do
  rm -rf "$XDG_CACHE_HOME"
  if [ $((trial % 2)) -eq 0 ]; then
    "$game" "${start[@]}" >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v ms=$((RANDOM % full_ms)) 'BEGIN { print ms / 1000 }')"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  else
    if [ $((trial % 4)) -eq 1 ]; then call=write count=$writes; else call=rename count=$renames; fi
    (strace -f -o /dev/null -e trace="$call" -e inject="$call:signal=KILL:when=$((RANDOM % count + 1))" \
      "$game" "${start[@]}" >/dev/null 2>&1 || true) 2>/dev/null
  fi
  [ -d "$entries" ] || continue
  if ! "$game" "${start[@]}" >/dev/null 2>"$work/said"; then
    echo "raster-cache-kill: trial $trial: the start after the kill failed" >&2
    cat "$work/said" >&2
    exit 1
  fi
  if grep -q "texture cache" "$work/said"; then
    echo "raster-cache-kill: trial $trial: the start after the kill found the cache damaged:" >&2
    cat "$work/said" >&2
    exit 1
  fi
  checked=$((checked + 1))
done
echo "raster-cache-kill: $trials killed starts, $checked of them after the cache was begun: each left a cache the next start trusted rightly"
