#!/usr/bin/env bash
# The big reports' benchmark, end to end on the release binary run headless in generated pools of 100,000
# and 1,000,000 players: key P against `wc -l` on the same picks file, on every core, on two and on one
# (taskset), and key A against `cp` of the report it wrote.
# Usage: bench/run_bench.sh BUILD-DIR   (run by `make bench` after the release build)
set -euo pipefail
build=$(cd "$1" && pwd)
hooplan="$build/hooplan"
runs=${BENCH_RUNS:-5}
sizes=(100000 1000000)
# Targets at the largest pool.
max_p_to_wc=1.5
max_p_to_wc_one_core=4
max_a_to_cp=2
max_scaling=11
max_bytes_per_player=100

cmake --build "$build" --target make_bench_pool >/dev/null

# Seconds, to the microsecond, that the command takes.
elapsed() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

# The median, smallest and largest of the numbers on standard input.
summary() {
  sort -g | awk '{ v[NR] = $1 } END { printf "%s %s %s\n", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

# The report and the copy are removed before each timed run, and outside it, so that neither pays for
# emptying or removing an old file of the same size.
standings() {
  printf 'Pout.txt\n \033' | "$@" "$hooplan"
}
all_picks() {
  printf 'Aout.txt\n \033' | "$hooplan"
}
copy_report() {
  cp out.txt copy.txt
}
one_core() { taskset -c 0 "$@"; }
two_cores() { taskset -c 0,1 "$@"; }

# What the first line of the report of the pool must be, and the number of pages.
check() {
  local what=$1 expected=$2
  if [ "$(head -n 1 out.txt | tr -d '\r')" != "$expected" ]; then
    echo "$what is wrong: $(head -n 1 out.txt)" >&2
    exit 1
  fi
}

# Peak memory in KB of the key presses given.
peak_kb() {
  rm -f out.txt
  { printf '%s' "$1" | /usr/bin/time -v "$hooplan" >/dev/null; } 2>&1 |
    awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
}

declare -A figures
for players in "${sizes[@]}"; do
  pool="$build/bench/pool-$players"
  if [ ! -f "$pool/HOOPLAN.DAT" ]; then
    echo "making the pool of $players players in $pool ..."
    "$build/make_bench_pool" "$pool" "$players"
  fi
  cd "$pool"
  # One run of each first, so that every timed run finds the file in the page cache.
  rm -f out.txt
  standings
  check "the standings of $players players" "  There are $players total players."
  wc -l HOOPLAN.DAT >/dev/null
  rm -f out.txt
  all_picks
  check "the all picks report of $players players" "*************************  $(head -n 1 HOOPLAN.DAT | tr -d '\r') *************************"
  declare -A times=()
  # The reports written before are on their way to the disk first, so that the timed runs of P do not
  # share the machine with that; the runs of A and cp, which both write, come after them.
  rm -f out.txt
  sync
  for ((run = 1; run <= runs; run++)); do
    rm -f out.txt
    times[p]+="$(elapsed standings) "
    times[wc]+="$(elapsed wc -l HOOPLAN.DAT) "
  done
  for ((run = 1; run <= runs; run++)); do
    rm -f out.txt
    times[p1]+="$(elapsed standings one_core) "
    times[wc1]+="$(elapsed one_core wc -l HOOPLAN.DAT) "
  done
  for ((run = 1; run <= runs; run++)); do
    rm -f out.txt
    times[p2]+="$(elapsed standings two_cores) "
  done
  # Each run of A and of cp starts with nothing of the reports before it waiting for the disk, so that
  # the kernel's writing back of gigabytes holds up neither.
  for ((run = 1; run <= runs; run++)); do
    rm -f out.txt
    sync
    times[a]+="$(elapsed all_picks) "
    sync
    times[cp]+="$(elapsed copy_report) "
    rm -f copy.txt
    sync
  done
  for key in p wc p1 wc1 p2 a cp; do
    figures[$players.$key]=$(printf '%s\n' ${times[$key]} | summary)
  done
  figures[$players.p_kb]=$(peak_kb $'Pout.txt\n \033')
  figures[$players.a_kb]=$(peak_kb $'Aout.txt\n \033')
  rm -f out.txt
  echo "$players players: P ${times[p]}s; wc -l ${times[wc]}s; P on one core ${times[p1]}s; wc -l on one core ${times[wc1]}s; P on two cores ${times[p2]}s; A ${times[a]}s; cp ${times[cp]}s"
done

median() { echo "${figures[$1]}" | cut -d' ' -f1; }
spread() { echo "${figures[$1]}" | awk '{ printf "%.3f-%.3f", $2, $3 }'; }

echo
echo "Medians of $runs runs, smallest-largest after them, in seconds:"
printf '%-9s %-20s %-20s %-20s %-20s %-20s %-20s %-20s\n' players P "wc -l" "P, one core" "wc -l, one core" \
  "P, two cores" A "cp of A's report"
for players in "${sizes[@]}"; do
  row=$(printf '%-9s' "$players")
  for key in p wc p1 wc1 p2 a cp; do
    row+=$(printf ' %-20s' "$(median "$players.$key") ($(spread "$players.$key"))")
  done
  echo "$row"
done
echo
printf '%-9s %10s %16s %12s %10s %16s %16s\n' players "P / wc" "one core P / wc" "two cores" "A / cp" "P peak memory" "A peak memory"
for players in "${sizes[@]}"; do
  awk -v n="$players" -v p="$(median "$players.p")" -v w="$(median "$players.wc")" -v p1="$(median "$players.p1")" \
    -v w1="$(median "$players.wc1")" -v p2="$(median "$players.p2")" -v a="$(median "$players.a")" \
    -v c="$(median "$players.cp")" -v pk="${figures[$players.p_kb]}" -v ak="${figures[$players.a_kb]}" \
    'BEGIN { printf "%-9d %10.2f %16.2f %12.2f %10.2f %13.1f MB %13.1f MB\n", n, p / w, p1 / w1, p2 / w, a / c, pk / 1024, ak / 1024 }'
done

small=${sizes[0]}
large=${sizes[-1]}
verdict=$(awk -v ps="$(median "$small.p")" -v pl="$(median "$large.p")" -v wl="$(median "$large.wc")" \
  -v p1="$(median "$large.p1")" -v w1="$(median "$large.wc1")" -v as="$(median "$small.a")" \
  -v al="$(median "$large.a")" -v cl="$(median "$large.cp")" -v k="${figures[$large.p_kb]}" -v n="$large" \
  -v r="$max_p_to_wc" -v r1="$max_p_to_wc_one_core" -v ra="$max_a_to_cp" -v s="$max_scaling" \
  -v b="$max_bytes_per_player" '
  BEGIN {
    ratio = pl / wl; ratio1 = p1 / w1; ratioA = al / cl; scaling = pl / ps; scalingA = al / as
    bytes = k * 1024 / n
    printf "\nat %d players: P is %.2fx wc -l (target at most %s), %.2fx on one core (at most %s); A is %.2fx cp (at most %s)\n", n, ratio, r, ratio1, r1, ratioA, ra
    printf "10x the players takes %.2fx the time for P and %.2fx for A (target at most %d)\n", scaling, scalingA, s
    printf "P holds %.1f bytes per player (target under %d)\n", bytes, b
    pass = ratio <= r && ratio1 <= r1 && ratioA <= ra && scaling <= s && scalingA <= s && bytes < b
    print pass ? "PASS" : "FAIL"
  }')
echo "$verdict"
[ "$(echo "$verdict" | tail -n 1)" = PASS ]
