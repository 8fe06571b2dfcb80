#!/usr/bin/env bash
# tests/determinism/compare-builds.sh SEEDS REFERENCE OTHER...
# Plays the bot run of every seed in SEEDS (e.g. "1-40 83 211") on each build and requires the
# trace, the replay and the report of each to be byte-identical to the REFERENCE build's; then
# cross-replays: the reference plays each other build's recordings, and each build plays the
# reference's, each to the identical trace. A build is the game's command, one word or several
# ("qemu-aarch64 -L SYSROOT build-arm64/floeguard"). Every run gets a profile of its own, so no
# run reads what another wrote. Exit status 1 names the first differing files.
set -euo pipefail

usage() {
  echo "usage: $0 SEEDS REFERENCE OTHER..." >&2
  exit 2
}
[ $# -ge 3 ] || usage
seeds=()
for word in $1; do
  if [[ "$word" =~ ^([0-9]+)-([0-9]+)$ ]]; then
    seeds+=($(seq "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"))
  elif [[ "$word" =~ ^[0-9]+$ ]]; then
    seeds+=("$word")
  else
    echo "$0: '$word' is not a seed or a range of seeds" >&2
    exit 2
  fi
done
shift
builds=("$@")
jobs=${FG_JOBS:-2}
out=$(mktemp -d "${TMPDIR:-/tmp}/fg-determinism.XXXXXX")
trap 'rm -rf "$out"' EXIT
export out

# play BUILD_INDEX COMMAND SEED: the recorded run.  replay NAME COMMAND FILE: a replay's trace.
cat >"$out/run-one.sh" <<'ONE'
#!/usr/bin/env bash
set -euo pipefail
kind=$1 name=$2 command=$3 arg=$4
home=$(mktemp -d "$out/home.XXXXXX")
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
export XDG_STATE_HOME=$home/state XDG_CACHE_HOME=$home/cache
read -r -a game <<<"$command"
if [ "$kind" = play ]; then
  dir=$out/$name
  "${game[@]}" --headless --seed "$arg" --bot --perks random --until-game-over \
    --record "$dir/$arg.fgreplay" --trace "$dir/$arg.jsonl" --report >"$dir/$arg.report" \
    2>"$dir/$arg.log" || { echo "$name seed $arg failed:"; cat "$dir/$arg.log"; exit 1; } >&2
else
  "${game[@]}" --headless --replay "$arg" --trace "$out/$name.jsonl" >/dev/null \
    2>"$out/$name.log" || { echo "$name failed:"; cat "$out/$name.log"; exit 1; } >&2
fi
rm -rf "$home"
ONE
chmod +x "$out/run-one.sh"

tasks=$out/tasks
: >"$tasks"
for i in "${!builds[@]}"; do
  mkdir -p "$out/b$i"
  for seed in "${seeds[@]}"; do
    printf 'play\0b%s\0%s\0%s\0' "$i" "${builds[$i]}" "$seed" >>"$tasks"
  done
done
xargs -0 -n 4 -P "$jobs" "$out/run-one.sh" <"$tasks"

failed=0
differ() {
  echo "differ: $1 ($2) and $3 ($4)" >&2
  failed=1
}
for i in "${!builds[@]}"; do
  [ "$i" = 0 ] && continue
  for seed in "${seeds[@]}"; do
    for ext in jsonl fgreplay report; do
      cmp -s "$out/b0/$seed.$ext" "$out/b$i/$seed.$ext" ||
        differ "seed $seed .$ext of ${builds[0]}" reference "of ${builds[$i]}" other
    done
  done
done

: >"$tasks"
for i in "${!builds[@]}"; do
  [ "$i" = 0 ] && continue
  for seed in "${seeds[@]}"; do
    printf 'replay\0x%s-ref-%s\0%s\0%s\0' "$i" "$seed" "${builds[0]}" "$out/b$i/$seed.fgreplay" >>"$tasks"
    printf 'replay\0x%s-own-%s\0%s\0%s\0' "$i" "$seed" "${builds[$i]}" "$out/b0/$seed.fgreplay" >>"$tasks"
  done
done
xargs -0 -n 4 -P "$jobs" "$out/run-one.sh" <"$tasks"
for i in "${!builds[@]}"; do
  [ "$i" = 0 ] && continue
  for seed in "${seeds[@]}"; do
    cmp -s "$out/x$i-ref-$seed.jsonl" "$out/b$i/$seed.jsonl" ||
      differ "seed $seed recorded by ${builds[$i]}" "its trace" "replayed by ${builds[0]}" replay
    cmp -s "$out/x$i-own-$seed.jsonl" "$out/b0/$seed.jsonl" ||
      differ "seed $seed recorded by ${builds[0]}" "its trace" "replayed by ${builds[$i]}" replay
  done
done

if [ -n "${FG_DETERMINISM_KEEP:-}" ]; then
  rm -rf "$FG_DETERMINISM_KEEP"
  cp -r "$out" "$FG_DETERMINISM_KEEP"
fi
[ "$failed" = 0 ] || exit 1
echo "identical: ${#seeds[@]} seeds on ${#builds[@]} builds (traces, replays, reports, cross-replays)"
