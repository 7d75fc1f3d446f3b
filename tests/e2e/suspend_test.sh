#!/usr/bin/env bash
# Ctrl-Z from a shell with job control, on each terminal description in turn: the terminal is given back
# and the program stops; on fg the screen is drawn again as it was and the program waits for the same key.
set -u
source "$(dirname "$0")/lib.sh" "$@"

# same_screen FILE: the screen as seen becomes the one saved in FILE.
same_screen() {
  local tries=0
  until visible_screen | cmp -s - "$1"; do
    tries=$((tries + 1))
    [ "$tries" -lt 50 ] || return 1
    sleep 0.1
  done
}

# shell_stty NAME: the shell writes its terminal settings to $WORK/stty.NAME, a file of this run only,
# and the file is there once they are whole in it.
shell_stty() {
  rm -f "$WORK/stty.$1"
  keys "stty -g > '$WORK/stty.$1.tmp'; mv '$WORK/stty.$1.tmp' '$WORK/stty.$1'" Enter
  wait_for_file "$WORK/stty.$1"
}

for term in tmux-256color screen-256color xterm-256color linux; do
  pool=$(make_pool "pool-$term")
  start_shell "$pool"
  wait_for '$'
  shell_stty shell
  keys "TERM=$term '$HOOPLAN'" Enter
  wait_for "C) Create a .BKT file of your picks"
  keys r
  wait_for "Round: 1     Game: 1"
  visible_screen > "$WORK/chooser"

  keys C-z
  wait_for "Stopped"
  check "$term: the program is stopped" \
    test "$(ps -o stat= -p "$(pgrep -P "$(tmux -L "$SOCKET" list-panes -F '#{pane_pid}')")")" = T
  check "$term: normal screen and keypad while stopped" \
    test "$(tmux -L "$SOCKET" display-message -p -t 0 '#{alternate_on}#{keypad_flag}#{keypad_cursor_flag}')" = 000
  shell_stty stopped
  check "$term: terminal settings restored while stopped" cmp -s "$WORK/stty.shell" "$WORK/stty.stopped"

  keys fg Enter
  check "$term: fg draws the screen again as it was" same_screen "$WORK/chooser"
  keys 2
  check "$term: and the chooser takes the key it waited for" wait_for "Round: 1     Game: 2"
  stop_terminal
done

# A stopped program that the shell ends (kill %1 sends SIGTERM and SIGCONT) ends in the background, and
# leaves the terminal to the shell as it is.
pool=$(make_pool killed)
start_shell "$pool"
wait_for '$'
keys "'$HOOPLAN'" Enter
wait_for "C) Create a .BKT file of your picks"
keys C-z
wait_for "Stopped"
shell_stty shell
# The shell reports the job's end at its next prompt, as Terminated for SIGTERM (Stopped, had it stopped
# again); the line waits until the shell has collected the ended job, so that its next prompt reports it.
keys 'j=$(jobs -p %1); kill %1; while ps -p $j >/dev/null; do sleep 0.1; done' Enter
check "kill %1 ends the stopped program by SIGTERM" wait_for "Terminated"
shell_stty ended
check "and the shell's terminal settings stay as they are" cmp -s "$WORK/stty.shell" "$WORK/stty.ended"
stop_terminal

# Without a shell that could continue it (the pane's first process does not take part in job control),
# Ctrl-Z does not stop the program: it goes on with the same screen.
pool=$(make_pool orphaned)
start_terminal "$pool" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
visible_screen > "$WORK/menu"
keys C-z
check "Ctrl-Z with nobody to continue the program leaves the screen as it was" same_screen "$WORK/menu"
keys x
check "and the menu takes the next key" wait_for "Invalid option selected"
stop_terminal

finish
