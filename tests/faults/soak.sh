#!/usr/bin/env bash
# Plays seeded headless runs back to back under AddressSanitizer and UndefinedBehaviorSanitizer
# for MINUTES minutes, each with the bot, perks, defenders of every kind and the whole enemy
# roster, and replays every replay file found in REPLAY_DIR (recorded windowed runs), failing on
# the first sanitizer finding or failed run.
#   tests/faults/soak.sh MINUTES ASAN_BUILD_DIR [REPLAY_DIR]
# FG_SOAK_FIRST_SEED (default 1) lets soaks run side by side on different seeds.
set -euo pipefail
minutes=${1:?usage: soak.sh MINUTES ASAN_BUILD_DIR [REPLAY_DIR]}
build=${2:?usage: soak.sh MINUTES ASAN_BUILD_DIR [REPLAY_DIR]}
replays=${3:-}
game=$build/floeguard
[ -x "$game" ] || { echo "soak: no game at $game (build it first)" >&2; exit 2; }

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

summons=(
  gunner,stomper,attacker,tank,cleric,mage,miner,carpenter
  tank,tank,attacker,mage,mage
  gunner,gunner,stomper,cleric,miner
  carpenter,attacker,cleric,stomper
)
deadline=$(($(date +%s) + minutes * 60))
runs=0 frames=0 replayed=0
seed=${FG_SOAK_FIRST_SEED:-1}
# One run; prints its frame count. Any sanitizer report or failure ends the soak.
play() { # play NAME ARGS...
  local name=$1
  shift
  if ! "$game" "$@" --report >"$work/report" 2>"$work/log"; then
    echo "soak: $name failed after $runs runs:" >&2
    cat "$work/log" >&2
    exit 1
  fi
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/log"; then
    echo "soak: $name: sanitizer finding after $runs runs:" >&2
    cat "$work/log" >&2
    exit 1
  fi
  grep -o '"frames":[0-9]*' "$work/report" | cut -d: -f2
}
while [ "$(date +%s)" -lt "$deadline" ]; do
  perks=(first random)
  n=$(play "seed $seed" --headless --seed "$seed" --bot --perks "${perks[$((seed % 2))]}" \
    --summon "${summons[$((seed % ${#summons[@]}))]}" --until-game-over \
    --profile "$work/profile")
  frames=$((frames + n))
  runs=$((runs + 1))
  seed=$((seed + 1))
  if [ -n "$replays" ]; then
    for file in "$replays"/*; do
      [ -f "$file" ] || continue
      play "replay $file" --headless --replay "$file" --profile "$work/replay-profile" >/dev/null
      replayed=$((replayed + 1))
    done
  fi
done
echo "soak: $minutes minutes, $runs runs ($frames frames), $replayed replays, 0 findings"
