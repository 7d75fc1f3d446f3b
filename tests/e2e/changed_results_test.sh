#!/usr/bin/env bash
# A results file corrected by hand while hooplan runs: menu R tells the change, reads the files again and
# enters the next round on the winners they hold now, never on the old ones.
set -u
source "$(dirname "$0")/lib.sh" "$@"

# The winners of the first team of every game of a round, from the lines of the round before.
first_teams() { sed -n 'p;n' "$1"; }
# The line with its winner given to the other team of its game (the team of the round before).
correct_line() {
  local file=$1 game=$2 earlier=$3
  local other
  other=$(sed -n "$((2 * game))p" "$earlier")
  sed -i "${game}s/.*/${other//\//\\/}/" "$file"
}

# At the menu: ROUND2.DAT corrected, then R.
pool=$(make_pool corrected)
first_teams "$pool/FIELD.DAT" >"$pool/ROUND1.DAT"
first_teams "$pool/ROUND1.DAT" >"$pool/ROUND2.DAT"
start_terminal "$pool" "'$HOOPLAN'"
wait_for "R) Enter the results for round 3"
correct_line "$pool/ROUND2.DAT" 1 "$pool/ROUND1.DAT"
corrected=$(sed -n 1p "$pool/ROUND2.DAT" | tr -d '\r')
keys r
wait_for "Hit any key to continue ..."
check "R tells the change on one line" \
  test "$(screen_text | sed -n 2p)" = "  ROUND2.DAT has changed since it was read: the results are read again."
check "and shows no game" test -z "$(screen_text | grep -F 'Round: 3')"
keys Space
wait_for "R) Enter the results for round 3"
keys r
wait_for "Round: 3     Game: 1"
check "round 3 is offered on the corrected winners" \
  test "$(screen_text | sed -n 12p | cut -c16-39 | sed 's/ *$//')" = "$corrected"
for _ in $(seq 1 8); do keys 1; done
wait_for "Hit any key to continue ..."
keys Space Escape
check "the session ends with status 0" test "$(wait_for_exit)" = 0
stop_terminal
check "ROUND3.DAT holds the corrected winner of game 1" \
  test "$(sed -n 1p "$pool/ROUND3.DAT" | tr -d '\r')" = "$corrected"
(cd "$pool" && printf '\033' | "$HOOPLAN" 2>"$WORK/err")
check "and the next start finds the rounds consistent" test $? = 0

# During the entry of round 2: ROUND1.DAT corrected after game 3; round 2 is not written.
pool=$(make_pool during)
first_teams "$pool/FIELD.DAT" >"$pool/ROUND1.DAT"
start_terminal "$pool" "'$HOOPLAN'"
wait_for "R) Enter the results for round 2"
keys r
wait_for "Round: 2     Game: 1"
keys 1 1 1
wait_for "Round: 2     Game: 4"
correct_line "$pool/ROUND1.DAT" 1 "$pool/FIELD.DAT"
for _ in $(seq 4 16); do keys 1; done
wait_for "Hit any key to continue ..."
check "the change is told after the last game" \
  test "$(screen_text | sed -n 2p)" = "  ROUND1.DAT has changed since it was read: the results are read again."
check "round 2 is not written" test ! -e "$pool/ROUND2.DAT"
check "and its new version is gone" test ! -e "$pool/ROUND2.TMP"
keys Space
wait_for "R) Enter the results for round 2"
keys Escape
check "the session ends with status 0" test "$(wait_for_exit)" = 0
stop_terminal

finish
