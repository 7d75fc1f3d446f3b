#!/usr/bin/env bash
# The reports of the real binary: to standard output when it is redirected, to the screen when it is the
# terminal, and into a file, end to end from the menu keys.
set -u
source "$(dirname "$0")/lib.sh" "$@"

pool=$(make_pool pool)
cd "$pool"
rm -f SYNONYMS.DAT HOOPLAN.DAT
# Round 1: the first team of every game wins.
awk 'NR % 2 == 1' FIELD.DAT > ROUND1.DAT
first_winner=$(head -n 1 ROUND1.DAT | tr -d '\r')
first_loser=$(sed -n 2p FIELD.DAT | tr -d '\r')
last_game="  $(tail -n 1 ROUND1.DAT | tr -d '\r') defeated $(tail -n 1 FIELD.DAT | tr -d '\r')"
section=$(printf '\r\n  In round 1 ...\r\n\r\n  %s defeated %s\r\n' "$first_winner" "$first_loser")

printf 'G\n G\n \033' | "$HOOPLAN" > "$WORK/out" 2> "$WORK/err"
check "two reports to redirected standard output end with status 0" test $? = 0
check "nothing on standard error" test ! -s "$WORK/err"
check "each report is on standard output, with CR LF" test "$(grep -c $'^  In round 1 \.\.\.\r$' "$WORK/out")" = 2
check "a report begins with the section of round 1" test "$(head -c ${#section} "$WORK/out")" = "$section"
check "32 game lines in each" test "$(grep -c ' defeated ' "$WORK/out")" = 64

printf 'Pstandings.txt\n \033' | "$HOOPLAN" 2> "$WORK/err"
check "standings without a picks file end the session with status 1" test $? = 1
check "and no report file was created" test ! -e standings.txt

start_terminal "$pool" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
keys G
wait_for "Send report to:"
keys Enter
wait_for "Hit any key to continue ..."
# The report scrolled through the screen and the menu's pause follows it on the rows below.
bottom="$last_game

  Hit any key to continue ..."
check "on the terminal the report goes through the screen" test "$(screen_text | sed -n 21,23p)" = "$bottom"
keys Space
wait_for "C) Create a .BKT file of your picks"
keys G
wait_for "Send report to:"
keys /dev/tty Enter
wait_for "Hit any key to continue ..."
check "a report to the terminal's own device goes through the screen too" \
  test "$(screen_text | sed -n 21,23p)" = "$bottom"
keys Space
wait_for "C) Create a .BKT file of your picks"
keys G
wait_for "Send report to:"
keys "no/such/folder" Enter
wait_for "Unable to open file no/such/folder due to error 2"
check "a failed open stays on the screen under the question" grep -qF "  Try again, or just hit return to send report to screen" <(screen_text)
keys "results.txt" Enter
wait_for "Hit any key to continue ..."
keys Space Escape
check "the session ends with status 0" test "$(wait_for_exit 2)" = 0
check "the second report went to its file" test "$(head -c ${#section} results.txt)" = "$section"
stop_terminal

finish
