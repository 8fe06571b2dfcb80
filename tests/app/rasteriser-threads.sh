#!/usr/bin/env bash
# A windowed run on a display without a GPU (Xvfb, Mesa's llvmpipe) starts two rasteriser threads,
# not one per core: the game asks for two before its OpenGL window exists.
#   tests/app/rasteriser-threads.sh GAME
# Exit 77 (skipped) where there is no Xvfb or the display's OpenGL is not llvmpipe.
set -euo pipefail
game=${1:?usage: rasteriser-threads.sh GAME}
command -v xvfb-run >/dev/null || { echo "rasteriser-threads: no xvfb-run; skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The most llvmpipe threads the game had at once, sampled while it ran.
cat >"$work/count.sh" <<'INNER'
game=$1 work=$2
# Under AddressSanitizer, Mesa's GL driver leaves allocations at exit that the leak check can
# neither name nor suppress (the driver is unloaded by then); this test counts threads.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state \
  XDG_CACHE_HOME=$work/cache SDL_AUDIODRIVER=dummy "$game" --frames 120 --scene GamePlayScene \
  --profile "$work/profile" >"$work/game.log" 2>&1 &
pid=$!
most=0
while kill -0 "$pid" 2>/dev/null; do
  n=$(cat /proc/"$pid"/task/*/comm 2>/dev/null | grep -c '^llvmpipe' || true)
  [ "$n" -gt "$most" ] && most=$n
  sleep 0.02
done
wait "$pid" || { echo "game failed: $(cat "$work/game.log")"; exit 1; }
echo "$most"
INNER
most=$(env -u LP_NUM_THREADS -u SDL_VIDEODRIVER xvfb-run -a -s "-screen 0 1280x720x24" \
  bash "$work/count.sh" "$game" "$work")
case "$most" in
  0) echo "rasteriser-threads: the display's OpenGL is not llvmpipe; skipped"; exit 77 ;;
  2) echo "rasteriser-threads: 2 llvmpipe threads" ;;
  *) echo "rasteriser-threads: expected 2 llvmpipe threads, saw $most" >&2; exit 1 ;;
esac
