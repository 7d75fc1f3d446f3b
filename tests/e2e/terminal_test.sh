#!/usr/bin/env bash
# The real binary on an 80x25 terminal: colours, the menu, Escape, the restored terminal, arguments.
set -u
source "$(dirname "$0")/lib.sh" "$@"

pool=$(make_pool pool)

start_terminal "$pool" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
check "menu title on row 2" test "$(screen_text | sed -n 2p)" = "  HOOPLAN for DOS - version 92-01"
check "menu offers round 1" test "$(screen_text | sed -n 13p)" = "  R) Enter the results for round 1"
check "text colour 15 on background 4" grep -q $'\e\\[97m\e\\[41m' <(screen_with_colours | head -1)
# With trailing cells kept, the whole 80x25 pane is one run of that colour: no other colour change.
check "every cell in those colours" test "$(tmux -L "$SOCKET" capture-pane -t 0 -p -e -N | grep -o $'\e\\[[0-9;]*m' | tr -d '\n')" = $'\e[97m\e[41m'

keys x
wait_for "Hit any key to continue ..."
check "invalid option message" grep -qxF "  Invalid option selected - choose a number or ESC to exit" <(screen_text)
keys y
sleep 0.3
check "any key shows the menu again" test -z "$(screen_text | grep -F 'Invalid option')"

started=$(date +%s%N)
keys Escape
status=$(wait_for_exit 1)
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
check "Escape ends with status 0" test "$status" = 0
check "Escape ends within a second (${elapsed_ms} ms)" test "$elapsed_ms" -lt 1000
check "terminal modes restored" cmp -s "$WORK/stty.before" "$WORK/stty.after"
check "menu gone from the terminal after the end" test -z "$(screen_text | grep -F 'HOOPLAN for DOS')"
check "colours of the start restored" test -z "$(screen_with_colours | grep -F $'\e[41m')"
stop_terminal

start_terminal "$pool" "'$HOOPLAN' bogus /debugging"
wait_for "Hit any key to continue ..."
expected="  Invalid parameter: \"bogus\"
  Debug is TRUE
  Executing $(realpath "$HOOPLAN")
HOOPLAN is missing a critical file that came with
the program - please check your distribution again.
Also, HOOPLAN must run from the same directory where
all its data files are.

  Hit any key to continue ..."
check "invalid argument, then the notice" test "$(screen_text | head -9)" = "$expected"
keys q
check "the notice ends the program with status 1" test "$(wait_for_exit)" = 1
stop_terminal

# check_signal_end WHAT SIGNAL ACTION...: the menu, then ACTION; the program ends by SIGNAL and gives the
# terminal back as it found it: its settings, its normal screen and its normal keypad.
check_signal_end() {
  local what=$1 signal=$2
  shift 2
  start_terminal "$pool" "'$HOOPLAN'"
  wait_for "C) Create a .BKT file of your picks"
  "$@"
  check "$what ends the program by that signal" test "$(wait_for_exit)" = "signal $(kill -l "$signal")"
  check "terminal settings restored after $what" cmp -s "$WORK/stty.before" "$WORK/stty.after"
  check "normal screen and keypad after $what" \
    test "$(tmux -L "$SOCKET" display-message -p -t 0 '#{alternate_on}#{keypad_flag}#{keypad_cursor_flag}')" = 000
  stop_terminal
}
send_signal() { kill -s "$1" "$(cat "$WORK/pid")"; }
for signal in HUP TERM USR1 USR2 ALRM XCPU VTALRM PROF STKFLT IO PWR RTMIN RTMAX; do
  check_signal_end "SIG$signal" "$signal" send_signal "$signal"
done
check_signal_end Ctrl-C INT keys C-c
check_signal_end 'Ctrl-\' QUIT keys 'C-\'

# A terminal whose size changes (the resize shows up in its own session: tmux keeps the old colours in
# the grid it resizes, so the restored-terminal checks above are made without one).
start_terminal "$pool" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
keys x
wait_for "Hit any key to continue ..."
tmux -L "$SOCKET" resize-window -t 0 -x 100 -y 30
sleep 0.3
check "a new terminal size is no key: the pause waits on" grep -qxF "  Hit any key to continue ..." <(screen_text)
keys y
wait_for "C) Create a .BKT file of your picks"
check "and the menu is drawn whole at the new size" test "$(screen_text | sed -n 2p)" = "  HOOPLAN for DOS - version 92-01"
stop_terminal

start_terminal "$pool" "'$HOOPLAN'" 70 20
status=$(wait_for_exit)
check "a small terminal is refused with status 1" test "$status" = 1
check "the refusal says why and what to do, in one line" test "$(cat "$WORK/stderr")" = \
  "hooplan: the terminal must be at least 80 columns by 25 rows and this one is 70 by 20: make its window larger (drag a corner) and start hooplan again"
check "terminal unchanged after the refusal" cmp -s "$WORK/stty.before" "$WORK/stty.after"
stop_terminal

finish
