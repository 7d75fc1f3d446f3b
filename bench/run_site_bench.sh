#!/usr/bin/env bash
# The web page's benchmark: hooplan-site end to end on the release binary in the generated pools of
# 100,000 and 1,000,000 players, at five stages of the season (before the tournament, after rounds 1, 2
# and 3, and over), with its time and peak memory. The stages share the pool's picks file.
# Usage: bench/run_site_bench.sh BUILD-DIR   (run by `make bench` after the release build)
# BENCH_SITE_OPTIONS holds further options of every run, such as "--places 1" for the chance to win
# alone; in them RATINGS names a ratings file of the bench pools' field, made from it (team k of the
# field rated 1,500 plus 10 times the remainder of 37 k by 64, less 32).
set -euo pipefail
build=$(cd "$1" && pwd)
site="$build/hooplan-site"
runs=${BENCH_RUNS:-3}
sizes=(100000 1000000)
stages=(0 1 2 3 6)
# Targets: every stage at 100,000 players within this time, and at a million within this memory.
max_seconds=5
# After round 1 the search settles the players whom the simulations leave open: that stage has longer.
max_seconds_round1=10
max_bytes_per_player=200

cmake --build "$build" --target make_bench_pool hooplan-site >/dev/null

ratings="$build/bench/ratings.csv"
read -r -a options <<<"${BENCH_SITE_OPTIONS:-}"
for i in "${!options[@]}"; do
  [ "${options[$i]}" = RATINGS ] && options[$i]=$ratings
done

# Elapsed seconds and peak memory in KB of one run of hooplan-site in the current folder.
run_site() {
  rm -rf site
  { /usr/bin/time -f '%e %M' "$site" --out site "${options[@]}" >/dev/null; } 2>&1 | tail -n 1
}

# The ratings file of the field in the current folder.
make_ratings() {
  mkdir -p "$(dirname "$ratings")"
  tr -d '\r' <FIELD.DAT | head -n 64 | awk '
    BEGIN { print "team,rating" }
    { gsub(/"/, "\"\""); printf "\"%s\",%d\n", $0, 1500 + 10 * ((NR * 37) % 64 - 32) }' >"$ratings"
}

declare -A seconds kb status
for players in "${sizes[@]}"; do
  pool="$build/bench/pool-$players"
  if [ ! -f "$pool/HOOPLAN.DAT" ]; then
    echo "making the pool of $players players in $pool ..."
    "$build/make_bench_pool" "$pool" "$players"
  fi
  for stage in "${stages[@]}"; do
    folder="$build/bench/site-$players-after-$stage"
    mkdir -p "$folder"
    cp "$pool/FIELD.DAT" "$pool/WEIGHTS.DAT" "$folder/"
    ln -sf "$pool/HOOPLAN.DAT" "$folder/HOOPLAN.DAT"
    rm -f "$folder"/ROUND?.DAT
    for ((round = 1; round <= stage; round++)); do
      cp "$pool/ROUND$round.DAT" "$folder/"
    done
    cd "$folder"
    make_ratings
    # The biggest pool runs once: its figure is the memory.
    count=$runs
    [ "$players" = "${sizes[-1]}" ] && count=1
    times=()
    peak=0
    for ((run = 1; run <= count; run++)); do
      read -r time memory <<<"$(run_site)"
      times+=("$time")
      ((memory > peak)) && peak=$memory
    done
    seconds[$players.$stage]=$(printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    kb[$players.$stage]=$peak
    status[$players.$stage]=$(grep -o '"method":"[a-z]*"' site/pool.json | head -n 1 | cut -d'"' -f4)
    if ! grep -q "\"players\":\[" site/pool.json; then
      echo "hooplan-site wrote no players for $players players after round $stage" >&2
      exit 1
    fi
    echo "$players players after round $stage: ${times[*]} s, ${peak} KB, chance by ${status[$players.$stage]}"
  done
done

echo
printf '%-9s %-7s %-10s %12s %14s %16s\n' players "after" method "seconds" "peak memory" "bytes / player"
for players in "${sizes[@]}"; do
  for stage in "${stages[@]}"; do
    awk -v n="$players" -v r="$stage" -v m="${status[$players.$stage]}" -v s="${seconds[$players.$stage]}" \
      -v k="${kb[$players.$stage]}" \
      'BEGIN { printf "%-9d %-7s %-10s %12.2f %11.1f MB %16.1f\n", n, "round " r, m, s, k / 1024, k * 1024 / n }'
  done
done

small=${sizes[0]}
large=${sizes[-1]}
slowest=0
largest=0
for stage in "${stages[@]}"; do
  [ "$stage" = 1 ] && continue
  slowest=$(awk -v a="$slowest" -v b="${seconds[$small.$stage]}" 'BEGIN { print (b > a ? b : a) }')
  ((${kb[$large.$stage]} > largest)) && largest=${kb[$large.$stage]}
done
((${kb[$large.1]} > largest)) && largest=${kb[$large.1]}
verdict=$(awk -v s="$slowest" -v r="${seconds[$small.1]}" -v k="$largest" -v n="$large" -v ms="$max_seconds" \
  -v mr="$max_seconds_round1" -v mb="$max_bytes_per_player" -v ns="$small" '
  BEGIN {
    bytes = k * 1024 / n
    printf "\nat %d players after round 1 the run takes %.2f s (target under %d), the slowest other stage %.2f s (target under %d); at %d players the most memory is %.1f bytes per player (target under %d)\n", ns, r, mr, s, ms, n, bytes, mb
    print (r < mr && s < ms && bytes < mb) ? "PASS" : "FAIL"
  }')
echo "$verdict"

# The count of every outcome after round 1 (2^31 outcomes) in pools of random brackets small enough for
# it, each with its target in seconds.
counted=(50 1000)
count_seconds=(10 60)
count_verdict=PASS
echo
for i in "${!counted[@]}"; do
  players=${counted[$i]}
  pool="$build/bench/pool-$players"
  [ -f "$pool/HOOPLAN.DAT" ] || "$build/make_bench_pool" "$pool" "$players" >/dev/null
  folder="$build/bench/site-$players-after-1"
  mkdir -p "$folder"
  cp "$pool/FIELD.DAT" "$pool/WEIGHTS.DAT" "$pool/HOOPLAN.DAT" "$pool/ROUND1.DAT" "$folder/"
  cd "$folder"
  make_ratings
  read -r time memory <<<"$(run_site)"
  outcomes=$(grep -o '"outcomes":[0-9]*' site/pool.json | cut -d: -f2)
  echo "$players players after round 1: ${time} s, ${memory} KB, ${outcomes:-no} outcomes counted (target under ${count_seconds[$i]} s)"
  if [ -z "$outcomes" ] || awk -v t="$time" -v m="${count_seconds[$i]}" 'BEGIN { exit !(t >= m) }'; then
    count_verdict=FAIL
  fi
done
echo "$count_verdict"
[ "$(echo "$verdict" | tail -n 1)" = PASS ] && [ "$count_verdict" = PASS ]
