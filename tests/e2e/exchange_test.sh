#!/usr/bin/env bash
# A player's exchange file made with menu C on one copy of the pool and taken in with menu F on another.
set -u
source "$(dirname "$0")/lib.sh" "$@"

player=$(make_pool player)
manager=$(make_pool manager)
# Both copies start the season without any player.
rm -f "$player/HOOPLAN.DAT" "$manager/HOOPLAN.DAT"
name="Lorin Vastmoor [151]"

start_terminal "$player" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
keys c
wait_for "in brackets. For example"
keys "$name" Enter
wait_for "Creating BKT file LORINVAS.BKT"
keys x
# Every game of every round goes to the first team shown.
for round in 1 2 3 4 5 6; do
  games=$((64 >> round))
  keys "$(printf '1%.0s' $(seq "$games"))"
  wait_for "Round $round picks for $name"
  keys y Enter
done
wait_for "Are you satisfied with all responses for $name?"
keys y Enter
wait_for "Player $name created picks file LORINVAS.BKT"
keys x
wait_for "C) Create a .BKT file of your picks"
keys Escape
check "menu C ends with status 0" test "$(wait_for_exit)" = 0
stop_terminal
check "the exchange file has 64 lines" test "$(wc -l < "$player/LORINVAS.BKT")" = 64
check "its first line is the name line" test "$(head -1 "$player/LORINVAS.BKT")" = "$name"$'\r'
check "its champion is the first team of the field" \
  test "$(tail -1 "$player/LORINVAS.BKT")" = "$(head -1 "$player/FIELD.DAT")"

cp "$player/LORINVAS.BKT" "$manager/"
start_terminal "$manager" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
keys f
wait_for "Should I try creating a new one?"
keys y Enter
wait_for "Hit any key to continue ..."
check "menu F adds the player" grep -qxF "  Player $name added to picks file." <(screen_text)
check "after the last game of the file" grep -qxF "  In round 6 game 1," <(screen_text)
keys x
wait_for "C) Create a .BKT file of your picks"
keys Escape
check "menu F ends with status 0" test "$(wait_for_exit)" = 0
stop_terminal
check "the picks file holds the exchange file unchanged" cmp -s "$player/LORINVAS.BKT" "$manager/HOOPLAN.DAT"
check "the exchange file is gone" test ! -e "$manager/LORINVAS.BKT"

# A name line full of terminal controls reaches the terminal only in its printable form.
{ printf '\033[2J\033]2;owned\007\033[31mEve\r\n'; tail -n +2 "$player/LORINVAS.BKT"; } > "$manager/EVE.BKT"
start_terminal "$manager" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
keys f
wait_for "Hit any key to continue ..."
check "the controls are shown as text" \
  grep -qxF "  Player ^[[2J^[]2;owned^G^[[31mEve added to picks file." <(screen_text)
check "the screen was not cleared by the name" grep -qxF "  Processing BKT file EVE.BKT" <(screen_text)
check "the window title is untouched" test "$(tmux -L "$SOCKET" display-message -p -t 0 '#{pane_title}')" != owned
check "no colour but the screen's" test "$(screen_with_colours | grep -c $'\e\\[31m')" = 0
keys x
wait_for "C) Create a .BKT file of your picks"
keys Escape
check "the session ends with status 0" test "$(wait_for_exit)" = 0
stop_terminal
check "the picks file now holds both records" test "$(wc -l < "$manager/HOOPLAN.DAT")" = 128

# The standings score both imported players: with round 1 won by the first team of every game, each of
# them has 32 correct picks worth 1 point.
awk 'NR % 2 == 1' "$manager/FIELD.DAT" > "$manager/ROUND1.DAT"
start_terminal "$manager" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
keys p
wait_for "Send report to:"
keys STANDING.TXT Enter
wait_for "Hit any key to continue ..."
keys x
wait_for "C) Create a .BKT file of your picks"
keys Escape
check "the standings end with status 0" test "$(wait_for_exit)" = 0
stop_terminal
check "the standings count both players" grep -qF "  There are 2 total players." "$manager/STANDING.TXT"
check "the standings include the player" \
  grep -qxF "After round 1 with 32 points:  $name"$'\r' "$manager/STANDING.TXT"

finish
