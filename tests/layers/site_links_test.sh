#!/usr/bin/env bash
# hooplan-site is built without the terminal: it needs no curses library, and nothing of the console
# program's terminal or run-time error is in it, while hooplan needs curses (so that the check can fail).
# Usage: site_links_test.sh HOOPLAN-SITE HOOPLAN
set -uo pipefail
site=$1
console=$2
curses='lib(ncurses|tinfo|form|menu|panel)'
failures=0
if readelf -d "$site" | grep NEEDED | grep -Eq "$curses"; then
  echo "FAIL: hooplan-site needs a curses library:"
  readelf -d "$site" | grep NEEDED
  failures=1
fi
if ! readelf -d "$console" | grep NEEDED | grep -Eq "$curses"; then
  echo "FAIL: hooplan needs no curses library, so the check above proves nothing"
  failures=1
fi
if nm -C "$site" | grep -Eq 'console::(RunTimeError|Start\(|Finish\(|detail::terminal::)'; then
  echo "FAIL: hooplan-site holds the console program's terminal or run-time error:"
  nm -C "$site" | grep -E 'console::(RunTimeError|Start\(|Finish\(|detail::terminal::)'
  failures=1
fi
[ "$failures" -eq 0 ] && echo "hooplan-site links no curses and no run-time error"
exit "$failures"
