#!/usr/bin/env bash
# Keys as terminals send them, on each terminal description in turn: the numeric keypad in application
# mode gives its characters, a sequence that begins with ESC is one key without a character, and Ctrl-S
# and Ctrl-Q reach the program as keys.
set -u
source "$(dirname "$0")/lib.sh" "$@"

menu="C) Create a .BKT file of your picks"
invalid="  Invalid option selected - choose a number or ESC to exit"

# at_menu TERM KEYS...: each key at the main menu is an invalid option, not the end of the session.
at_menu() {
  local term=$1 key
  shift
  for key in "$@"; do
    keys "$key"
    wait_for "Hit any key to continue ..." || return 1
    if ! grep -qxF "$invalid" <(screen_text); then
      echo "$key at the menu"
      return 1
    fi
    keys Space
    wait_until_gone "Hit any key to continue ..." || return 1
  done
}

for term in tmux-256color screen-256color xterm-256color linux; do
  pool=$(make_pool "pool-$term")
  start_terminal "$pool" "env TERM=$term '$HOOPLAN'"
  wait_for "$menu"
  check "$term: keypad keys, Alt and a letter, Ctrl-S and Ctrl-Q are invalid options at the menu" \
    at_menu "$term" KP5 KPEnter KP. M-a C-s C-q F1 Up

  # A line: the keypad types its characters and KPEnter ends the line; Alt and a letter, Ctrl-S and
  # Ctrl-Q type nothing. ESC O X and ESC O l are the keypad's = and , of terminals that have them.
  keys c
  wait_for "in brackets. For example"
  keys Ann KP1 M-a C-s C-q KP+ KP- KP* KP/ KP. KP0 KP9
  tmux -L "$SOCKET" send-keys -t 0 -H 1b 4f 58 1b 4f 6c
  if [ "$term" = linux ]; then
    # The keypad's 5 of this description, named by its place on the keypad.
    tmux -L "$SOCKET" send-keys -t 0 -H 1b 5b 47
    name="Ann1+-*/.09=,5"
  else
    name="Ann1+-*/.09=,"
  fi
  keys KPEnter
  wait_for "Creating BKT file ANN.BKT"
  keys x
  wait_for "Round: 1     Game: 1"
  check "$term: the line holds the keypad's characters only" \
    test "$(screen_text | sed -n 5p)" = "                       Player: $name"

  # The chooser: keypad 1 takes the first team and keypad . the second; Alt and a letter, Ctrl-S and
  # Ctrl-Q are ignored; a lone Escape goes back to game 1 at once.
  keys KP1
  wait_for "Round: 1     Game: 2"
  keys KP.
  wait_for "Round: 1     Game: 3"
  keys M-a C-s C-q KP2
  check "$term: in the chooser only the keypad's 2 counted" wait_for "Round: 1     Game: 4"
  keys Escape
  check "$term: Escape alone goes back to game 1" wait_for "Round: 1     Game: 1"
  stop_terminal
done

finish
