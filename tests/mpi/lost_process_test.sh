#!/usr/bin/env bash
# A process of the run killed during the count ends the whole run with status 4 and one line that says
# which process ended and how; the files that an earlier run wrote stay as they were.
# Usage: lost_process_test.sh SITE SEASON
set -u
source "$(dirname "$0")/lib.sh" "$@"

# The earlier files, from the season after round 3, which the run after round 1 would replace.
out="$WORK/out"
(cd "$(season_after 3)" && "$SITE" --out "$out") >/dev/null
cp -r "$out" "$WORK/earlier"

pool=$(season_after 1)
(cd "$pool" && exec "${MPIRUN[@]}" -np 2 "$SITE" --out "$out") >"$WORK/stdout" 2>"$WORK/stderr" &
run=$!
# Each process of the run is a watcher (mpirun's child) and the process that counts (the watcher's child);
# the one that counts as process 1 is killed once the count has run a second.
counter=
tries=0
while [ -z "$counter" ] && ((tries++ < 100)); do
  sleep 0.1
  for watcher in $(pgrep -P "$run" -x hooplan-site); do
    if tr '\0' '\n' <"/proc/$watcher/environ" 2>/dev/null | grep -qx 'OMPI_COMM_WORLD_RANK=1'; then
      counter=$(pgrep -P "$watcher" -x hooplan-site)
    fi
  done
done
check "the process that counts as process 1 was found" test -n "$counter"
sleep 1
kill -KILL "$counter"
wait "$run"
status=$?
check "status 4" test "$status" = 4
check "which says which process ended and how" grep -qx \
  "hooplan-site: process 1 of the run ended on signal 9 (Killed) during the run: the run stops, and the files in the output folder are left as they were" \
  "$WORK/stderr"
check "the earlier files are as they were" same_files "$WORK/earlier" "$out"
check "and nothing else is in the folder" test "$(ls -A "$out" | wc -l)" = "$(ls -A "$WORK/earlier" | wc -l)"
finish
