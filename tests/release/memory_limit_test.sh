#!/usr/bin/env bash
# Both programs of a release build under a limit on their memory (prlimit --as; a sanitized build reserves
# more address space than any such limit allows): threads that cannot be started leave their work to the
# threads that run, with the same bytes out and never an abort, and memory that a pool cannot have ends
# hooplan-site with status 2 and a line saying how much it needs.
# Usage: memory_limit_test.sh SOURCE-DIR BUILD-DIR   (BUILD-DIR is kept between runs, so rebuilds are quick)
set -u
source=$(realpath "$1")
build=$2
work=$(mktemp -d /tmp/hooplan-memory-XXXXXX)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../checks.sh"

{
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$build" --target hooplan hooplan-site make_bench_pool
} >"$work/build.log" 2>&1 || { cat "$work/build.log"; echo "FAILED: the release build"; exit 1; }
hooplan=$(realpath "$build/hooplan")
site=$(realpath "$build/hooplan-site")
export SOURCE_DATE_EPOCH=0

# Room for the programs and the example season, not for a stack on every processor.
limit=$((30 << 20))
limited() { prlimit --as="$limit" "$@"; }

season="$work/season"
cp -r "$source/examples/season" "$season"
cd "$season"
"$site" --out "$work/free" 2>/dev/null
limited "$site" --out "$work/limited" 2>"$work/err"
check "hooplan-site under the limit ends with status 0" test $? = 0
check "without a word" test ! -s "$work/err"
check "and writes the same files as without it" diff -r "$work/free" "$work/limited"
printf 'P%s\n \033' "$work/free.txt" | "$hooplan" >/dev/null 2>&1
printf 'P%s\n \033' "$work/limited.txt" | limited "$hooplan" >/dev/null 2>"$work/err"
check "hooplan's standings under the limit end with status 0" test $? = 0
check "without a word" test ! -s "$work/err"
check "and are the same as without it" cmp -s "$work/free.txt" "$work/limited.txt"

# A pool bigger than the limit allows.
players=100000
"$build/make_bench_pool" "$work/big" "$players" >/dev/null
cd "$work/big"
limited "$site" --out "$work/big-site" 2>"$work/err"
check "a pool that does not fit ends hooplan-site with status 2" test $? = 2
check "and a line saying how much it needs" \
  grep -qxE "hooplan-site: not enough memory: the pool of $players players needs about [0-9]+ MB with its results" \
  "$work/err"
check "no more" test "$(wc -l <"$work/err")" = 1

finish
