#!/usr/bin/env bash
# The standings benchmark: key P end to end on the release binary, run headless in generated pools of
# 100,000 and 1,000,000 players, against `wc -l` on the same picks file.
# Usage: bench/run_bench.sh BUILD-DIR   (run by `make bench` after the release build)
set -euo pipefail
build=$(cd "$1" && pwd)
hooplan="$build/hooplan"
runs=5
sizes=(100000 1000000)
# Targets at the largest pool.
max_ratio_to_wc=6
max_scaling=11
max_bytes_per_player=100

if [ ! -x /usr/bin/time ]; then
  echo "the benchmark needs /usr/bin/time for the peak memory: tools/install-packages bench installs it" >&2
  exit 1
fi

cmake --build "$build" --target make_bench_pool >/dev/null

# Seconds, to the microsecond, that the command takes.
elapsed() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

run_standings() {
  printf 'Pout.txt\n \033' | "$hooplan"
}

declare -A p_median wc_median peak_kb
for players in "${sizes[@]}"; do
  pool="$build/bench/pool-$players"
  if [ ! -f "$pool/HOOPLAN.DAT" ]; then
    echo "making the pool of $players players in $pool ..."
    "$build/make_bench_pool" "$pool" "$players"
  fi
  cd "$pool"
  # One run of each first, so that every timed run finds the file in the page cache.
  run_standings
  wc -l HOOPLAN.DAT >/dev/null
  expected="  There are $players total players."
  if [ "$(head -n 1 out.txt | tr -d '\r')" != "$expected" ]; then
    echo "the standings of $players players are wrong: $(head -n 1 out.txt)" >&2
    exit 1
  fi
  p_times=()
  wc_times=()
  for ((run = 1; run <= runs; run++)); do
    p_times+=("$(elapsed run_standings)")
    wc_times+=("$(elapsed wc -l HOOPLAN.DAT)")
  done
  p_median[$players]=$(printf '%s\n' "${p_times[@]}" | median)
  wc_median[$players]=$(printf '%s\n' "${wc_times[@]}" | median)
  peak_kb[$players]=$( { printf 'Pout.txt\n \033' | /usr/bin/time -v "$hooplan" >/dev/null; } 2>&1 |
    awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')
  echo "$players players: P ${p_times[*]} s; wc -l ${wc_times[*]} s"
done

echo
printf '%-10s %12s %12s %10s %14s %16s\n' players "P median s" "wc -l s" "P / wc" "peak memory" "bytes / player"
for players in "${sizes[@]}"; do
  awk -v n="$players" -v p="${p_median[$players]}" -v w="${wc_median[$players]}" -v k="${peak_kb[$players]}" \
    'BEGIN { printf "%-10d %12.3f %12.3f %10.2f %11.1f MB %16.1f\n", n, p, w, p / w, k / 1024, k * 1024 / n }'
done

small=${sizes[0]}
large=${sizes[-1]}
verdict=$(awk -v ps="${p_median[$small]}" -v pl="${p_median[$large]}" -v wl="${wc_median[$large]}" \
  -v k="${peak_kb[$large]}" -v n="$large" -v r="$max_ratio_to_wc" -v s="$max_scaling" -v b="$max_bytes_per_player" '
  BEGIN {
    ratio = pl / wl; scaling = pl / ps; bytes = k * 1024 / n
    printf "\n10x the players takes %.2fx the time (target at most %d)\n", scaling, s
    printf "at %d players: P is %.2fx wc -l (target under %d), %.1f bytes per player (target under %d)\n", n, ratio, r, bytes, b
    print (ratio < r && scaling <= s && bytes < b) ? "PASS" : "FAIL"
  }')
echo "$verdict"
[ "$(echo "$verdict" | tail -n 1)" = PASS ]
