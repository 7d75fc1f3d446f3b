#!/usr/bin/env bash
# The real binary without a terminal: keys come from standard input, the screen is kept in memory.
set -u
source "$(dirname "$0")/lib.sh" "$@"

pool=$(make_pool pool)
cd "$pool"

printf 'x \033' | "$HOOPLAN" > "$WORK/out" 2> "$WORK/err"
check "a scripted session ends with status 0" test $? = 0
check "nothing on standard error" test ! -s "$WORK/err"
check "nothing on standard output" test ! -s "$WORK/out"

printf '' | "$HOOPLAN" 2> "$WORK/err"
check "input ending at the menu reads as Escape" test $? = 0

printf 'x' | "$HOOPLAN" 2> "$WORK/err"
check "input ending at a pause ends with status 1" test $? = 1
check "and says so" grep -qF "the input ended" "$WORK/err"

bad=$(make_pool inconsistent)
cd "$bad"
printf 'Nobody\r\n' > ROUND1.DAT
"$HOOPLAN" < /dev/null 2> "$WORK/err"
check "an inconsistent results file at start-up is held on the screen until a key" test $? = 1
printf ' ' | "$HOOPLAN" 2> "$WORK/err"
check "and the key then ends the session with status 1" test $? = 1

cd "$pool"
# The reader of the report goes away before the report is written.
(sleep 0.3; printf 'A\n \033') | "$HOOPLAN" 2> "$WORK/err" | true
check "a report into a closed pipe is the run-time error of that write" test "${PIPESTATUS[1]}" = 32
check "and says so" grep -qF "run-time error 32" "$WORK/err"

mkdir "$WORK/empty"
cd "$WORK/empty"
printf 'k' | "$HOOPLAN" 2> "$WORK/err"
check "a folder without data files ends after the notice's pause with status 1" test $? = 1

"$HOOPLAN" < /dev/null 2> "$WORK/err"
check "the notice's pause without any input ends with status 1" test $? = 1

finish
