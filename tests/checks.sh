# The checks of a test script: each prints "ok" or "FAILED" with what it checks, and finish ends the
# script with status 1 when any failed.
failures=0

# check WHAT COMMAND...: COMMAND is the check; WHAT says what it shows.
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
