#!/usr/bin/env bash
# hooplan-site and hooplan-pool are built without the terminal: they need no curses library, and nothing
# of the console program's terminal or run-time error is in them, while hooplan needs curses (so that the
# check can fail).
# Usage: site_links_test.sh HOOPLAN-SITE HOOPLAN HOOPLAN-POOL
set -uo pipefail
site=$1
console=$2
manager=$3
curses='lib(ncurses|tinfo|form|menu|panel)'
failures=0
for program in "$site" "$manager"; do
  if readelf -d "$program" | grep NEEDED | grep -Eq "$curses"; then
    echo "FAIL: $(basename "$program") needs a curses library:"
    readelf -d "$program" | grep NEEDED
    failures=1
  fi
  if nm -C "$program" | grep -Eq 'console::(RunTimeError|Start\(|Finish\(|detail::terminal::)'; then
    echo "FAIL: $(basename "$program") holds the console program's terminal or run-time error:"
    nm -C "$program" | grep -E 'console::(RunTimeError|Start\(|Finish\(|detail::terminal::)'
    failures=1
  fi
done
if ! readelf -d "$console" | grep NEEDED | grep -Eq "$curses"; then
  echo "FAIL: hooplan needs no curses library, so the check above proves nothing"
  failures=1
fi
[ "$failures" -eq 0 ] && echo "hooplan-site and hooplan-pool link no curses and no run-time error"
exit "$failures"
