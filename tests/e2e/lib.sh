# Shared by the end-to-end tests: the real binary in an 80x25 tmux terminal on a private server.
# Usage from a test: source lib.sh "$@"  (arguments: path of hooplan, path of the example pool).

HOOPLAN=$(realpath "$1")
EXAMPLE_POOL=$(realpath "$2")
WORK=$(mktemp -d /tmp/hooplan-e2e-XXXXXX)
SOCKET="hooplan-e2e-$$"
terminals=0
failures=0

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

# start_terminal FOLDER COMMAND [COLUMNS ROWS]: runs COMMAND in FOLDER in a new tmux window. When it
# ends, its exit status goes to $WORK/status and the terminal settings before and after to stty.*.
start_terminal() {
  local folder=$1 command=$2 columns=${3:-80} rows=${4:-25}
  # A server of its own for every terminal: a new one on the socket of a server that is still shutting
  # down would fail.
  terminals=$((terminals + 1))
  SOCKET="hooplan-e2e-$$-$terminals"
  rm -f "$WORK/status"
  tmux -L "$SOCKET" -f /dev/null new-session -d -x "$columns" -y "$rows" -c "$folder" \
    "stty -g > '$WORK/stty.before'; $command 2> '$WORK/stderr'; echo \$? > '$WORK/status.tmp'; stty -g > '$WORK/stty.after'; mv '$WORK/status.tmp' '$WORK/status'; sleep 60"
}

keys() { tmux -L "$SOCKET" send-keys -t 0 "$@"; }
screen_text() { tmux -L "$SOCKET" capture-pane -t 0 -p; }
screen_with_colours() { tmux -L "$SOCKET" capture-pane -t 0 -p -e; }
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

check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

finish() {
  [ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
}
