#!/usr/bin/env bash
# Runs cut off or hemmed in: the pool's files stay as they were.
set -u
source "$(dirname "$0")/lib.sh" "$@"

# Ctrl-C in the middle of the results of round 1: no results file is left behind, so the next start
# reaches the menu and offers the same round again.
pool=$(make_pool interrupted)
start_terminal "$pool" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
keys r
wait_for "Round: 1     Game: 1"
keys 1 2 1
wait_for "Round: 1     Game: 4"
keys C-c
check "Ctrl-C ends the program by that signal" test "$(wait_for_exit)" = "signal $(kill -l INT)"
check "terminal restored after Ctrl-C" cmp -s "$WORK/stty.before" "$WORK/stty.after"
stop_terminal
check "no results file for round 1" test ! -e "$pool/ROUND1.DAT"
start_terminal "$pool" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
check "the next start offers round 1 again" test "$(screen_text | sed -n 13p)" = "  R) Enter the results for round 1"
keys Escape
check "and ends with status 0" test "$(wait_for_exit)" = 0
stop_terminal

# A limit on the size of files that the import's record would go past: the write fails with its error,
# the picks file keeps no part of the record, and the terminal is given back.
pool=$(make_pool limited)
head -n 64 "$pool/HOOPLAN.DAT" > "$pool/AGAIN.BKT"
cp "$pool/HOOPLAN.DAT" "$WORK/picks.before"
limit_kib=$(($(stat -c %s "$pool/HOOPLAN.DAT") / 1024 + 1))
start_terminal "$pool" "ulimit -f $limit_kib; '$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
keys f
check "the failed write is the run-time error 27" test "$(wait_for_exit)" = 27
check "which says so" grep -qF "run-time error 27" "$WORK/stderr"
check "terminal restored after the failed write" cmp -s "$WORK/stty.before" "$WORK/stty.after"
stop_terminal
check "the picks file is as it was" cmp -s "$WORK/picks.before" "$pool/HOOPLAN.DAT"
check "the exchange file is kept" test -e "$pool/AGAIN.BKT"

# Started with standard error closed: the error report of the input's end goes nowhere, not into the
# picks file, which the menu I has open when it comes.
pool=$(make_pool closed)
cd "$pool"
printf 'i' | "$HOOPLAN" 2>&-
check "the ended input ends with status 1" test $? = 1
check "the picks file is as it was" cmp -s "$EXAMPLE_POOL/HOOPLAN.DAT" "$pool/HOOPLAN.DAT"
printf 'i' | "$HOOPLAN" >&- 2>&-
check "standard output closed too: status 1" test $? = 1
check "the picks file is still as it was" cmp -s "$EXAMPLE_POOL/HOOPLAN.DAT" "$pool/HOOPLAN.DAT"

finish
