#!/usr/bin/env bash
# The count of every outcome across processes: hooplan-site built with MPI, after round 1 in a generated
# pool of 10,000 players (BENCH_MPI_PLAYERS), with every candidate counted (--count-limit), as 1, 2 and 4
# processes of 3 threads each under mpirun, against one process of 12 threads on 12 cores. The target:
# the 4 processes within 15 % of the one process's time, with the same files. At 10,000 players it takes
# about 25 minutes on this machine (15 cores).
# Usage: bench/run_mpi_bench.sh BUILD-DIR   (run by `make bench-mpi` after the release build with MPI)
set -euo pipefail
build=$(cd "$1" && pwd)
site="$build/hooplan-site"
players=${BENCH_MPI_PLAYERS:-10000}
threads=3
counts=(1 2 4)
max_slower=0.15

cmake --build "$build" --target make_bench_pool hooplan-site >/dev/null
if [ "$(id -u)" = 0 ]; then
  export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
fi
export SOURCE_DATE_EPOCH=1767225600

pool="$build/bench/pool-$players"
[ -f "$pool/HOOPLAN.DAT" ] || "$build/make_bench_pool" "$pool" "$players" >/dev/null
folder="$build/bench/mpi-$players-after-1"
mkdir -p "$folder"
cp "$pool/FIELD.DAT" "$pool/WEIGHTS.DAT" "$pool/ROUND1.DAT" "$folder/"
ln -sf "$pool/HOOPLAN.DAT" "$folder/HOOPLAN.DAT"
cd "$folder"

# seconds OUT COMMAND...: the elapsed seconds of hooplan-site writing into OUT, started by COMMAND.
seconds() {
  local out=$1
  shift
  rm -rf "$out"
  { /usr/bin/time -f '%e' "$@" "$site" --out "$out" --count-limit "$players" >/dev/null; } 2>&1 | tail -n 1
}

# The rate: outcomes times players (after round 1 nearly every player of random brackets is a candidate)
# per second and core.
report() {
  awk -v c="$1" -v w="$2" -v t="$3" -v n="$players" \
    'BEGIN { printf "%-6d %-26s %12.1f %26.3g\n", c, w, t, 2147483648 * n / t / c }'
}
printf '%-6s %-26s %12s %26s\n' cores run seconds "outcomes x players / s / core"
most=$((counts[-1] * threads))
alone=$(seconds alone taskset -c "0-$((most - 1))")
if ! grep -q '"outcomes":2147483648' alone/pool.json; then
  echo "no outcomes counted at $players players" >&2
  exit 1
fi
report "$most" "1 process of $most threads" "$alone"
verdict=PASS
for processes in "${counts[@]}"; do
  cores=$((processes * threads))
  ranks=$(seconds "ranks-$processes" mpirun --map-by "slot:PE=$threads" --bind-to core -np "$processes")
  report "$cores" "$processes x $threads threads" "$ranks"
  for file in index.html pool.json standings.csv; do
    if ! cmp -s "alone/$file" "ranks-$processes/$file"; then
      echo "the run of $processes processes wrote another $file than the one process" >&2
      verdict=FAIL
    fi
  done
done
echo "$players players after round 1, every outcome counted for every candidate: $ranks s on ${counts[-1]} processes" \
  "of $threads threads, $alone s on one process of $most threads (target: within $(awk -v m="$max_slower" \
  'BEGIN { print m * 100 }') %)"
awk -v a="$alone" -v r="$ranks" -v m="$max_slower" 'BEGIN { exit !(r > a * (1 + m)) }' && verdict=FAIL
echo "$verdict"
[ "$verdict" = PASS ]
