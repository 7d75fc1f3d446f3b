#!/usr/bin/env bash
# The exit status of the real binary run headless: 0 only when the session ends at the main menu, 1 when it
# ends because an operation could not go on, the error code of a run-time error; --help and --version.
set -u
source "$(dirname "$0")/lib.sh" "$@"

# status_case WHAT STATUS SETUP KEYS [ARGUMENT...]: in a fresh copy of the example pool changed by SETUP (a
# bash command), KEYS (printf format) as standard input end the program with STATUS, and the screen's
# texts are left as they were: nothing reaches standard output, and only a run-time error writes to
# standard error (a status 1 is then not the input that ended too early).
cases=0
status_case() {
  local what=$1 status=$2 setup=$3 input=$4
  shift 4
  cases=$((cases + 1))
  local pool
  pool=$(make_pool "case$cases")
  (cd "$pool" && eval "$setup")
  # shellcheck disable=SC2059
  (cd "$pool" && printf "$input" | "$HOOPLAN" "$@" >"$WORK/out" 2>"$WORK/err")
  local ended=$?
  check "$what: status $status" test "$ended" = "$status"
  check "$what: nothing on standard output" test ! -s "$WORK/out"
  if [ "$status" -le 1 ]; then
    check "$what: nothing on standard error" test ! -s "$WORK/err"
  fi
}

status_case "Escape at the menu" 0 ":" '\033'
status_case "headless input ending at the menu" 0 ":" ''
status_case "a report, then Escape" 0 ":" 'Pstandings.txt\n \033'
status_case "an invalid parameter, after the missing-file notice" 1 ":" ' ' bogus
status_case "the missing-file notice" 1 "rm FIELD.DAT" ' '
status_case "an inconsistent results file at start-up" 1 "printf 'Nobody\r\n' > ROUND1.DAT" ' '
status_case "a short results file at start-up" 1 "head -n 3 FIELD.DAT > ROUND0 && mv ROUND0 FIELD.DAT" ' '
status_case "menu R: the results file cannot be created" 1 "mkdir ROUND1.DAT" 'R '
status_case "menu W: the weights file cannot be created" 1 "rm WEIGHTS.DAT && mkdir WEIGHTS.DAT" 'W '
status_case "menu P without a weights file" 1 "rm WEIGHTS.DAT" 'P '
status_case "menu P with a short weights file" 1 "printf '1\r\n2\r\n' > WEIGHTS.DAT" 'P '
status_case "menu P without a picks file" 1 "rm HOOPLAN.DAT" 'P '
status_case "menu P with a short picks file" 1 "head -n 100 HOOPLAN.DAT > PICKS && mv PICKS HOOPLAN.DAT" 'P '
status_case "menu F: the picks file cannot be opened" 1 \
  "head -n 64 HOOPLAN.DAT > NEW.BKT && rm HOOPLAN.DAT && mkdir HOOPLAN.DAT" 'F '
status_case "a weight that is no number: the run-time error" 65 "printf 'x\r\n' > WEIGHTS.DAT" 'P '

pool=$(make_pool ended)
(cd "$pool" && rm WEIGHTS.DAT && printf 'P' | "$HOOPLAN" 2>"$WORK/err")
check "the input ending at the pause after a failure: status 1" test $? = 1
check "which says so" grep -qF "the input ended" "$WORK/err"

# --help and --version: on standard output, without the screen, the missing-file notice or a key.
version=$(sed -n 's/^project(hooplan VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
mkdir "$WORK/empty"
cd "$WORK/empty"
"$HOOPLAN" --help </dev/null >"$WORK/out" 2>"$WORK/err"
check "--help ends with status 0" test $? = 0
check "--help shows the usage" grep -qxF "Usage: hooplan [/debug]" "$WORK/out"
check "and the exit statuses" grep -qF "Exit status:" "$WORK/out"
check "and nothing on standard error" test ! -s "$WORK/err"
"$HOOPLAN" --version </dev/null >"$WORK/out" 2>"$WORK/err"
check "--version ends with status 0" test $? = 0
check "--version shows the project's version" test "$(cat "$WORK/out")" = "hooplan $version"
check "and nothing on standard error" test ! -s "$WORK/err"
printf ' ' | "$HOOPLAN" --helpful >"$WORK/out" 2>"$WORK/err"
check "any other argument is still invalid: status 1" test $? = 1

finish
