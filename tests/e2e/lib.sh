# Shared by the end-to-end tests: the real binary in an 80x25 tmux terminal on a private server.
# Usage from a test: source lib.sh "$@"  (arguments: path of hooplan, path of the example pool).

HOOPLAN=$(realpath "$1")
EXAMPLE_POOL=$(realpath "$2")
WORK=$(mktemp -d /tmp/hooplan-e2e-XXXXXX)
SOCKET="hooplan-e2e-$$"
terminals=0
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

cleanup() {
  tmux -L "$SOCKET" kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# A fresh copy of the example pool under $WORK/NAME.
make_pool() {
  cp -r "$EXAMPLE_POOL" "$WORK/$1"
  echo "$WORK/$1"
}

# The first process of every terminal: runs COMMAND (a bash command, whose last program takes the place
# of the shell) with its standard error to $WORK/stderr, writes its process id to $WORK/pid and, once it
# has ended, the terminal settings before and after to stty.* and how it ended to $WORK/status: the exit
# status, or "signal" and the number of the signal that ended it. The keyboard's signals reach only the program: this process ignores them while it
# waits. The pane then stays open for the screen to be read.
cat > "$WORK/pane.pl" <<'PERL'
my ($work, $command) = @ARGV;
system("stty -g > '$work/stty.before'");
my $pid = fork();
if ($pid == 0) {
  open(STDERR, '>', "$work/stderr");
  exec('/bin/bash', '-c', $command);
}
$SIG{INT} = $SIG{QUIT} = $SIG{TSTP} = 'IGNORE';
open(my $out, '>', "$work/pid.tmp");
print $out "$pid\n";
close($out);
rename("$work/pid.tmp", "$work/pid");
waitpid($pid, 0);
my $ended = ($? & 127) ? 'signal ' . ($? & 127) : $? >> 8;
system("stty -g > '$work/stty.after'");
open($out, '>', "$work/status.tmp");
print $out "$ended\n";
close($out);
rename("$work/status.tmp", "$work/status");
sleep(60);
PERL

# start_terminal FOLDER COMMAND [COLUMNS ROWS]: runs COMMAND in FOLDER in a new tmux window (see pane.pl).
start_terminal() {
  local folder=$1 command=$2 columns=${3:-80} rows=${4:-25}
  # A server of its own for every terminal: a new one on the socket of a server that is still shutting
  # down would fail.
  terminals=$((terminals + 1))
  SOCKET="hooplan-e2e-$$-$terminals"
  rm -f "$WORK/status" "$WORK/pid"
  tmux -L "$SOCKET" -f /dev/null new-session -d -x "$columns" -y "$rows" -c "$folder" \
    perl "$WORK/pane.pl" "$WORK" "$command"
}

# start_shell FOLDER: an interactive shell with job control in FOLDER in a new tmux window, its prompt "$ ".
start_shell() {
  terminals=$((terminals + 1))
  SOCKET="hooplan-e2e-$$-$terminals"
  tmux -L "$SOCKET" -f /dev/null new-session -d -x 80 -y 25 -c "$1" \
    env PS1='$ ' HISTFILE= bash --norc --noprofile -i
}

keys() { tmux -L "$SOCKET" send-keys -t 0 "$@"; }
screen_text() { tmux -L "$SOCKET" capture-pane -t 0 -p; }
screen_with_colours() { tmux -L "$SOCKET" capture-pane -t 0 -p -e; }
# The screen as it is seen: each cell as its character with its colours and boldness, a blank with its
# background only (the colour a blank is written in does not show, and curses chooses it freely). Blanks
# at the end of a row are left out: tmux lists them when they were written, not when they were erased.
visible_screen() {
  tmux -L "$SOCKET" capture-pane -t 0 -p -e -N | perl -ne '
    BEGIN { %s = (fg => 39, bg => 49, bold => 0) }
    chomp;
    $row = "";
    while (/\G(?:\e\[([0-9;]*)m|(.))/gs) {
      if (defined $1) {
        for $p (split /;/, $1 eq "" ? "0" : $1) {
          if ($p == 0) { %s = (fg => 39, bg => 49, bold => 0) }
          elsif ($p == 1) { $s{bold} = 1 }
          elsif (($p >= 30 && $p <= 39) || ($p >= 90 && $p <= 97)) { $s{fg} = $p }
          elsif (($p >= 40 && $p <= 49) || ($p >= 100 && $p <= 107)) { $s{bg} = $p }
        }
      } else {
        $row .= $2 eq " " ? " /$s{bg}" : "$2/$s{fg}/$s{bg}/$s{bold}";
      }
    }
    $row =~ s/( \/\d+)+$//;
    print "$row\n";'
}
stop_terminal() { tmux -L "$SOCKET" kill-server 2>/dev/null; }

# wait_for TEXT [SECONDS]: until the screen shows TEXT.
wait_for() {
  local text=$1 limit=${2:-5} waited=0
  while ! screen_text | grep -qF -- "$text"; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -ge $((limit * 10)) ]; then
      echo "timed out waiting for: $text"
      screen_text
      return 1
    fi
  done
}

# wait_until_gone TEXT [SECONDS]: until the screen no longer shows TEXT.
wait_until_gone() {
  local text=$1 limit=${2:-5} waited=0
  while screen_text | grep -qF -- "$text"; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -ge $((limit * 10)) ]; then
      echo "timed out waiting for the screen to lose: $text"
      screen_text
      return 1
    fi
  done
}

# wait_for_file FILE: until FILE exists.
wait_for_file() {
  local waited=0
  until [ -e "$1" ]; do
    sleep 0.05
    waited=$((waited + 1))
    [ "$waited" -lt 100 ] || { echo "timed out waiting for $1"; return 1; }
  done
}

# wait_for_exit [SECONDS]: until the program has ended; prints its exit status.
wait_for_exit() {
  local limit=${1:-5} waited=0
  while [ ! -f "$WORK/status" ]; do
    sleep 0.05
    waited=$((waited + 1))
    if [ "$waited" -ge $((limit * 20)) ]; then
      echo "timeout"
      return 1
    fi
  done
  cat "$WORK/status"
}
