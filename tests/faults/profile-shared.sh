#!/usr/bin/env bash
# Two games on one profile, finishing together: on a fresh profile (both create it) and on one
# with a history (both save their game over at once). Every run must count, in the totals and in
# the local list, and a save that truly fails must say so in one line.
#   tests/faults/profile-shared.sh [TRIALS] [BUILD_DIR]
set -euo pipefail
trials=${1:-20}
build=${2:-build}
game=$build/floeguard
[ -x "$game" ] || { echo "profile-shared: no game at $game (build first)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "profile-shared: needs the sqlite3 command" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 cases=0
fail() { echo "profile-shared: $1: $2" >&2; failures=$((failures + 1)); }
value() { sqlite3 "$1/profile.db" "SELECT value FROM prefs WHERE key = '$2'"; }
# The local list's rows holding a score, best first, as "score score ...".
rows() { sqlite3 "$1/profile.db" "SELECT value FROM prefs WHERE key LIKE 'FG_HiScore_' AND kind = 'int' AND value > 0 ORDER BY value DESC" | tr '\n' ' '; }

# Plays two runs of `seed` on `dir` at once; checks that both played and that at most one line
# says something could not be saved.
play_two() { # play_two NAME DIR SEED
  cases=$((cases + 1))
  local a=0 b=0
  "$game" --headless --seed "$3" --bot --perks first --until-game-over --profile "$2" >"$work/a.out" 2>"$work/a.err" & local pa=$!
  "$game" --headless --seed "$3" --bot --perks first --until-game-over --profile "$2" >"$work/b.out" 2>"$work/b.err" & local pb=$!
  wait "$pa" || a=$?
  wait "$pb" || b=$?
  [ "$a" -eq 0 ] && [ "$b" -eq 0 ] || fail "$1" "a game failed ($a, $b): $(cat "$work/a.err" "$work/b.err")"
  local said
  said=$(cat "$work/a.err" "$work/b.err" | grep -ciE 'save|saving|saved|locked|already exists' || true)
  [ "$said" -le 1 ] || { fail "$1" "$said lines about saving:"; sed 's/^/    /' "$work/a.err" "$work/b.err" >&2; }
}

# One run alone on a fresh profile gives the score both runs of the seed reach.
seed=3
mkdir -p "$work/alone"
"$game" --headless --seed "$seed" --bot --perks first --until-game-over --profile "$work/alone" >/dev/null 2>&1
score=$(rows "$work/alone" | cut -d' ' -f1)
[ -n "$score" ] && [ "$score" -gt 0 ] || { echo "profile-shared: the run scored nothing" >&2; exit 1; }

for trial in $(seq "$trials"); do
  # A fresh profile: both games create it.
  dir="$work/fresh-$trial"
  play_two "fresh profile, trial $trial" "$dir" "$seed"
  [ "$(value "$dir" FG_StatsTotalGames)" = 2 ] ||
    fail "fresh profile, trial $trial" "counted $(value "$dir" FG_StatsTotalGames) games, not 2"
  [ "$(rows "$dir")" = "$score $score " ] ||
    fail "fresh profile, trial $trial" "the local list holds '$(rows "$dir")', not both runs"

  # A profile with a history: both games save their game over at once.
  dir="$work/existing-$trial"
  mkdir -p "$dir"
  "$game" --headless --seed 99 --until-game-over --profile "$dir" >/dev/null 2>&1
  play_two "existing profile, trial $trial" "$dir" "$seed"
  [ "$(value "$dir" FG_StatsTotalGames)" = 3 ] ||
    fail "existing profile, trial $trial" "counted $(value "$dir" FG_StatsTotalGames) games, not 3"
  case " $(rows "$dir")" in
    *" $score $score "*) ;;
    *) fail "existing profile, trial $trial" "the local list holds '$(rows "$dir")', not both runs" ;;
  esac
  [ "$(sqlite3 "$dir/profile.db" 'PRAGMA integrity_check')" = ok ] ||
    fail "existing profile, trial $trial" "the profile is no longer a sound database"
done

echo "profile-shared: $cases cases, $failures failures"
[ "$failures" -eq 0 ]
