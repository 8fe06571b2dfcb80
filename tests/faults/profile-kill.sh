#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments of many headless runs and checks after each that
# the profile passes SQLite's integrity check and holds either the state before the run or the
# complete state after it. Runs are deterministic, so the complete state is known in advance.
# Half of the kills are timed anywhere in the run; the other half land exactly before one of the
# profile's file writes, syncs, truncations or removals (strace injects the SIGKILL), which puts
# them inside the game-over writes and every step of SQLite's commit.
#   tests/faults/profile-kill.sh [TRIALS] [BUILD_DIR]
set -euo pipefail
trials=${1:-1000}
build=${2:-build}
game=$build/floeguard
[ -x "$game" ] || { echo "profile-kill: no game at $game (build first)" >&2; exit 2; }
for tool in sqlite3 strace; do
  command -v $tool >/dev/null || { echo "profile-kill: needs the $tool command" >&2; exit 2; }
done
syscalls=(pwrite64 fdatasync fsync ftruncate unlink rename)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

dump() { sqlite3 "$1/profile.db" "SELECT key, kind, quote(value) FROM prefs ORDER BY key"; }
now_ms() { date +%s%3N; }

# Short runs (the fort falls in wave 1 without a bot) and a few long ones with perks and a bot.
# The argument strings are split on purpose.
runs=(
  "--seed 1 --until-game-over"
  "--seed 2 --until-game-over"
  "--seed 3 --bot --perks first --until-game-over"
  "--seed 4 --bot --perks random --summon gunner,tank --until-game-over"
)

# A profile with a history, so "before" is not simply empty.
mkdir -p "$work/base"
"$game" --headless --seed 99 --until-game-over --profile "$work/base" >/dev/null 2>&1
dump "$work/base" >"$work/before.txt"

declare -a after_files duration_ms
declare -A calls  # "run syscall" -> how many times the full run makes it
for i in "${!runs[@]}"; do
  rm -rf "$work/full" && cp -r "$work/base" "$work/full"
  start=$(now_ms)
  # shellcheck disable=SC2086
  "$game" --headless ${runs[$i]} --profile "$work/full" >/dev/null 2>&1
  duration_ms[$i]=$(($(now_ms) - start))
  rm -rf "$work/counted" && cp -r "$work/base" "$work/counted"
  # shellcheck disable=SC2086
  strace -f -c -o "$work/counts" -e trace="$(IFS=,; echo "${syscalls[*]}")" \
    "$game" --headless ${runs[$i]} --profile "$work/counted" >/dev/null 2>&1
  for s in "${syscalls[@]}"; do
    calls["$i $s"]=$(awk -v s="$s" '$NF == s { print $4 }' "$work/counts")
  done
  dump "$work/full" >"$work/after-$i.txt"
  after_files[$i]="$work/after-$i.txt"
  if cmp -s "$work/before.txt" "$work/after-$i.txt"; then
    echo "profile-kill: run '${runs[$i]}' changed nothing in the profile" >&2
    exit 1
  fi
done

before=0 after=0 bad=0
for ((t = 1; t <= trials; t++)); do
  i=$((RANDOM % ${#runs[@]}))
  dir="$work/trial"
  rm -rf "$dir" && cp -r "$work/base" "$dir"
  if ((RANDOM % 2)); then
    d=${duration_ms[$i]}
    delay=$((RANDOM * 32768 + RANDOM))
    delay=$((delay % (d + 1)))
    moment="a kill at ${delay} ms"
    # shellcheck disable=SC2086
    "$game" --headless ${runs[$i]} --profile "$dir" >/dev/null 2>&1 &
    pid=$!
    sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  else
    s=${syscalls[$((RANDOM % ${#syscalls[@]}))]}
    n=${calls["$i $s"]:-0}
    while ((n == 0)); do
      s=${syscalls[$((RANDOM % ${#syscalls[@]}))]}
      n=${calls["$i $s"]:-0}
    done
    when=$((1 + RANDOM % n))
    moment="a kill before $s call $when of $n"
    # In a subshell of its own, so the shell does not announce each killed process.
    # shellcheck disable=SC2086
    (strace -f -o /dev/null -e trace="$s" -e inject="$s":signal=KILL:when="$when" \
      "$game" --headless ${runs[$i]} --profile "$dir" || :) >/dev/null 2>&1
  fi
  check=$(sqlite3 "$dir/profile.db" "PRAGMA integrity_check" 2>&1 || true)
  state=$(dump "$dir" 2>&1 || true)
  if [ "$check" != "ok" ]; then
    echo "trial $t: integrity check failed after $moment of '${runs[$i]}': $check" >&2
    bad=$((bad + 1))
  elif [ "$state" == "$(cat "$work/before.txt")" ]; then
    before=$((before + 1))
  elif [ "$state" == "$(cat "${after_files[$i]}")" ]; then
    after=$((after + 1))
  else
    echo "trial $t: partial profile after $moment of '${runs[$i]}':" >&2
    diff <(cat "$work/before.txt") <(echo "$state") >&2 || true
    bad=$((bad + 1))
  fi
done
echo "profile-kill: $trials trials: $before left the state before the run, $after the complete state after it, $bad partial or corrupt"
[ "$bad" -eq 0 ]
