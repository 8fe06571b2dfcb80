#!/usr/bin/env bash
# The headless-only build plays the same runs as the full one: for a few seeds, the trace and
# report of a bot run to game over are byte-identical, and the headless-only game links no SDL.
#   tests/layers/headless-build.sh FULL_BUILD HEADLESS_BUILD
set -euo pipefail
full=${1:?usage: headless-build.sh FULL_BUILD HEADLESS_BUILD}
headless=${2:?usage: headless-build.sh FULL_BUILD HEADLESS_BUILD}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ldd "$headless/floeguard" | grep -iE 'sdl|curl|x11|wayland|pulse|asound'; then
  echo "the headless-only game links a window, sound or network library" >&2
  exit 1
fi
for seed in 1 2 3 4 5; do
  for build in "$full" "$headless"; do
    out=$scratch/$(basename "$build")-$seed
    mkdir -p "$out.profile"
    "$build/floeguard" --headless --seed $seed --bot --perks random --until-game-over \
      --profile "$out.profile" --trace "$out.trace" --report >"$out.report" 2>/dev/null
  done
  cmp "$scratch/$(basename "$full")-$seed.trace" "$scratch/$(basename "$headless")-$seed.trace"
  cmp "$scratch/$(basename "$full")-$seed.report" "$scratch/$(basename "$headless")-$seed.report"
done
echo "the headless-only build traces seeds 1 to 5 as the full build does"
