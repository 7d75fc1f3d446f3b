#!/usr/bin/env bash
# tools/install-packages on lists of its own, with apt-get replaced by a recorder (and sudo by nothing): what it installs, what it
# leaves alone, and what it says where there is no apt-get.
# Usage: install_packages_test.sh SOURCE-DIR
set -u
work=$(mktemp -d /tmp/hooplan-install-packages-XXXXXX)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../checks.sh"

tools="$work/tools"
mkdir -p "$tools" "$work/bin" "$work/bare"
cp "$1/tools/install-packages" "$tools/"
# A bin folder with the script's own tools and no apt-get.
for command in bash dirname dpkg-query awk env; do
  ln -s "$(command -v "$command")" "$work/bare/$command"
done
# apt-get that records its arguments.
printf '#!/bin/sh\necho "$*" >> "%s/apt-calls"\n' "$work" >"$work/bin/apt-get"
# sudo, for a run that is not root, that runs the command as it is.
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/apt-get" "$work/bin/sudo"
run() { PATH="$work/bin:$PATH" "$tools/install-packages" "$@" >"$work/out" 2>&1; }

absent=hooplan-no-such-package
printf '# comment\n\nbash\ncoreutils\n%s-covered sh\n' "$absent" >"$tools/debian-packages.txt"
printf 'bench %s-bench\nfuzz %s-fuzz\n' "$absent" "$absent" >"$tools/debian-packages-by-target.txt"
run
check "with everything present it ends with status 0" test $? = 0
check "says nothing" test ! -s "$work/out"
check "and installs nothing" test ! -e "$work/apt-calls"

run bench
check "a target's missing package is installed" \
  test "$(cat "$work/apt-calls")" = "update
install -y --no-install-recommends $absent-bench"
check "after saying so" grep -qxF "Installing from Debian's archive: $absent-bench" "$work/out"
check "and the other targets' packages are left alone" test "$(grep -c fuzz "$work/apt-calls")" = 0

printf 'bash\n%s-one\n%s-two\n' "$absent" "$absent" >"$tools/debian-packages.txt"
PATH="$work/bare" "$tools/install-packages" >"$work/out" 2>&1
check "without apt-get it stops with status 1" test $? = 1
check "listing the missing packages to install by other means" grep -qxF "  $absent-one $absent-two" "$work/out"

finish
