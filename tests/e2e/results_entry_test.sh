#!/usr/bin/env bash
# Results of round 1 entered with real key presses on an 80x25 terminal; the menu then offers round 2.
set -u
source "$(dirname "$0")/lib.sh" "$@"

pool=$(make_pool pool)
first=$(sed -n 1p "$pool/FIELD.DAT" | tr -d '\r')
second=$(sed -n 2p "$pool/FIELD.DAT" | tr -d '\r')

start_terminal "$pool" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
keys r
wait_for "Round: 1     Game: 1"
check "round and game at column 24 of row 7" \
  test "$(screen_text | sed -n 7p)" = "                       Round: 1     Game: 1"
team_row=$(printf '%15s%-24s%s' '' "$first" "$second")
check "the first two teams of the field on row 12" test "$(screen_text | sed -n 12p)" = "$team_row"
check "the keys on row 18" test "$(screen_text | sed -n 18p)" = \
  '     Choose the first team by hitting either the "1" or "," key.'
check "and on row 19" test "$(screen_text | sed -n 19p)" = \
  '     Choose the second team by hitting either the "2" or "." key.'
check "no player and no escape hint" test -z "$(screen_text | sed -n '5p;20p' | tr -d ' ')"

keys Escape x Enter
sleep 0.3
check "Escape and other keys leave game 1 on the screen" \
  test "$(screen_text | sed -n 7p)" = "                       Round: 1     Game: 1"

# Game k goes to the first team when k is odd and to the second when it is even.
expected=""
for game in $(seq 1 32); do
  if [ $((game % 2)) = 1 ]; then
    key=1
    line=$((2 * game - 1))
  else
    key=.
    line=$((2 * game))
  fi
  keys "$key"
  expected+="$(sed -n "${line}p" "$pool/FIELD.DAT")"$'\n'
  if [ "$game" = 2 ]; then
    wait_for "Round: 1     Game: 3"
    check "game 2 was written before game 3 is shown" test "$(wc -l < "$pool/ROUND1.TMP")" = 2
    check "while the results file waits for the whole round" test ! -e "$pool/ROUND1.DAT"
  fi
done

wait_for "Hit any key to continue ..."
keys Space
wait_for "R) Enter the results for round 2"
check "the menu says round 1 is in" test "$(screen_text | sed -n 4p)" = "  Results are in through round 1"
check "ROUND1.DAT holds the 32 winners in CR LF lines" test "$(cat "$pool/ROUND1.DAT")" = "${expected%$'\n'}"
check "every line ends in CR LF" test "$(grep -c $'\r$' "$pool/ROUND1.DAT")" = 32
check "the new version took the results file's place" test ! -e "$pool/ROUND1.TMP"

keys Escape
check "Escape at the menu ends with status 0" test "$(wait_for_exit)" = 0
stop_terminal

finish
