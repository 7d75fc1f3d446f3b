#!/usr/bin/env bash
# hooplan-site started by mpirun with PROCESSES processes writes byte for byte the files of the same
# program started alone, on the example season after rounds 1, 2 and 3; after round 1 every outcome is
# counted (its first ten players, for the time), so that the processes share the count; with the coin and
# with the season's team ratings, whose outcomes weigh their chances.
# Usage: same_pages_test.sh SITE SEASON PROCESSES
set -u
source "$(dirname "$0")/lib.sh" "$@"
processes=$3

for model in coin ratings; do
  options=()
  [ "$model" = ratings ] && options=(--ratings "$SEASON/RATINGS.CSV")
  for round in 1 2 3; do
    players=
    [ "$round" = 1 ] && players=10
    pool=$(season_after "$round" $players)
    (cd "$pool" && "$SITE" "${options[@]}" --out "$WORK/alone-$model-$round") >/dev/null
    (cd "$pool" && "${MPIRUN[@]}" -np "$processes" "$SITE" "${options[@]}" --out "$WORK/run-$model-$round") \
      >"$WORK/out" 2>&1
    status=$?
    check "mpirun -np $processes after round $round ($model): status 0" test "$status" = 0
    check "mpirun -np $processes after round $round ($model): the files of the program alone" \
      same_files "$WORK/alone-$model-$round" "$WORK/run-$model-$round"
    rm -rf "$pool"
  done
  check "after round 1 every outcome was counted ($model)" \
    grep -q '"outcomes":2147483648' "$WORK/run-$model-1/pool.json"
done
check "the ratings gave other chances than the coin" \
  bash -c '! cmp -s "$1" "$2"' _ "$WORK/run-coin-1/pool.json" "$WORK/run-ratings-1/pool.json"
finish
