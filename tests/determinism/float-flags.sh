#!/usr/bin/env bash
# tests/determinism/float-flags.sh SOURCE_DIR BOX2D_SOURCE_DIR
# Configures the project with a packager's flags: those that change floating-point results are
# refused with a message naming them, and a contraction flag is overridden by the project's.
set -euo pipefail
src=$1
box2d=$2
dir=$(mktemp -d "${TMPDIR:-/tmp}/fg-float-flags.XXXXXX")
trap 'rm -rf "$dir"' EXIT
failed=0

# variable=value, then the flag the message must name
refused=(
  "CMAKE_CXX_FLAGS=-O2 -ffast-math|-ffast-math"
  "CMAKE_CXX_FLAGS_RELWITHDEBINFO=-Ofast -g|-Ofast"
  "CMAKE_EXE_LINKER_FLAGS=-Wl,--as-needed -ffast-math|-ffast-math"
  "CMAKE_SHARED_LINKER_FLAGS=-funsafe-math-optimizations|-funsafe-math-optimizations"
  "CMAKE_CXX_FLAGS=-mrecip=all|-mrecip=all"
  "CMAKE_C_FLAGS=-ffinite-math-only|-ffinite-math-only"
)
for case in "${refused[@]}"; do
  setting=${case%|*}
  flag=${case##*|}
  rm -rf "$dir/b"
  if cmake -S "$src" -B "$dir/b" -G Ninja "-D$setting" -DFG_BOX2D_SOURCE_DIR="$box2d" \
    >"$dir/out" 2>&1; then
    echo "FAIL: configured with $setting" >&2
    failed=1
  elif ! tr -s ' \n' '  ' <"$dir/out" | grep -q -- "holds $flag, which changes the game's"; then
    echo "FAIL: $setting refused without naming $flag:" >&2
    cat "$dir/out" >&2
    failed=1
  fi
done

rm -rf "$dir/b"
CXXFLAGS="-O2 -ffp-contract=fast" cmake -S "$src" -B "$dir/b" -G Ninja \
  -DFG_BOX2D_SOURCE_DIR="$box2d" >"$dir/out" 2>&1 || {
  echo "FAIL: -ffp-contract=fast in CXXFLAGS was refused:" >&2
  cat "$dir/out" >&2
  exit 1
}
# Every compile line must turn contraction off after the packager turned it on.
kept=$(grep '"command"' "$dir/b/compile_commands.json" |
  grep -v -- '-ffp-contract=fast.*-ffp-contract=off' || true)
if [ -n "$kept" ]; then
  echo "FAIL: compile lines keep -ffp-contract=fast:" >&2
  head -n 3 <<<"$kept" >&2
  failed=1
fi
exit "$failed"
