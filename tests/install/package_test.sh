#!/usr/bin/env bash
# The Debian package and `cmake --install`, from a release build of their own: the package passes lintian,
# and unpacked into a scratch root its programs run on a copy of its example pool and its manual pages
# show without a warning.
# Usage: package_test.sh SOURCE-DIR BUILD-DIR   (BUILD-DIR is kept between runs, so rebuilds are quick)
set -u
source=$(realpath "$1")
build=$2
work=$(mktemp -d /tmp/hooplan-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../checks.sh"

# The build must work for anything else to be checked.
{
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$build" &&
    (cd "$build" && rm -f hooplan_*.deb && cpack -G DEB)
} >"$work/build.log" 2>&1 || { cat "$work/build.log"; echo "FAILED: the release build and its package"; exit 1; }
package=$(echo "$build"/hooplan_*.deb)

check "lintian finds no error in the package" lintian --fail-on error "$package"
dpkg-deb -f "$package" Version >"$work/version"
check "the package carries the project's version" \
  grep -qxF "$(sed -n 's/^project(hooplan VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")" "$work/version"
check "its dependencies come from the binaries" grep -q "libncursesw6" <(dpkg-deb -f "$package" Depends)

root="$work/root"
dpkg -x "$package" "$root"
pool="$work/pool"
cp -r "$root/usr/share/hooplan/examples/pool" "$pool"
# Round 1 entered with the first team of every game, then the standings to a file.
(cd "$pool" && { printf 'R'; printf '1%.0s' {1..32}; printf ' Pstandings.txt\n \033'; } | "$root/usr/bin/hooplan")
check "the installed hooplan runs headless on the installed example pool" test $? = 0
check "and enters the results and writes the standings" \
  test "$(head -n 1 "$pool/standings.txt" 2>/dev/null | tr -d '\r')" = "  There are 5 total players."
check "the results file holds the 32 winners" test "$(wc -l <"$pool/ROUND1.DAT")" = 32
(cd "$pool" && SOURCE_DATE_EPOCH=0 "$root/usr/bin/hooplan-site" --out "$work/site" --final-total 142)
check "the installed hooplan-site writes the pages of that pool" test $? = 0
for page in index.html entry.html pool.json standings.csv; do
  check "with its $page" test -s "$work/site/$page"
done
check "in which round 1 is in" grep -qF '"lastRound":1,' "$work/site/pool.json"
check "hooplan-site tells the project's version" \
  test "$("$root/usr/bin/hooplan-site" --version)" = "hooplan-site $(cat "$work/version")"

check "the installed hooplan-pool checks that pool" \
  test "$(cd "$pool" && "$root/usr/bin/hooplan-pool" check; echo $?)" = 0

for page in hooplan hooplan-site hooplan-pool; do
  file="$root/usr/share/man/man1/$page.1.gz"
  check "man -l shows $page(1) without a warning" \
    test -z "$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)" -a -n "$(MANWIDTH=80 man -l "$file")"
  check "groff finds nothing to warn about in $page(1)" test -z "$(zcat "$file" | groff -ww -z -man 2>&1)"
  check "lexgrog reads the NAME of $page(1)" lexgrog "$file"
done

# `cmake --install` with a prefix: the programs, the manual pages, the example pools, and nothing else.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
(cd "$work/prefix" && find . -type f | sort) >"$work/installed"
(
  echo ./bin/hooplan
  echo ./bin/hooplan-pool
  echo ./bin/hooplan-site
  for pool in "$source"/examples/*/FIELD.DAT; do
    folder=$(dirname "$pool")
    (cd "$source/examples" && find "$(basename "$folder")" -type f | sed 's|^|./share/hooplan/examples/|')
  done
  echo ./share/man/man1/hooplan-pool.1.gz
  echo ./share/man/man1/hooplan-site.1.gz
  echo ./share/man/man1/hooplan.1.gz
) | sort >"$work/expected"
check "cmake --install puts in the prefix what it should and nothing else" diff "$work/expected" "$work/installed"

finish
