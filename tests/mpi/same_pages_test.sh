#!/usr/bin/env bash
# hooplan-site started by mpirun with PROCESSES processes writes byte for byte the files of the same
# program started alone, on the example season after rounds 1, 2 and 3; after round 1 every outcome is
# counted (its first ten players, for the time), so that the processes share the count.
# Usage: same_pages_test.sh SITE SEASON PROCESSES
set -u
source "$(dirname "$0")/lib.sh" "$@"
processes=$3

for round in 1 2 3; do
  players=
  [ "$round" = 1 ] && players=10
  pool=$(season_after "$round" $players)
  (cd "$pool" && "$SITE" --out "$WORK/alone-$round") >/dev/null
  (cd "$pool" && "${MPIRUN[@]}" -np "$processes" "$SITE" --out "$WORK/run-$round") >"$WORK/out" 2>&1
  status=$?
  check "mpirun -np $processes after round $round: status 0" test "$status" = 0
  check "mpirun -np $processes after round $round: the files of the program alone" \
    same_files "$WORK/alone-$round" "$WORK/run-$round"
done
check "after round 1 every outcome was counted" grep -q '"outcomes":2147483648' "$WORK/run-1/pool.json"
finish
