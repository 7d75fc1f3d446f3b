#!/usr/bin/env bash
# hooplan-site on a pool it cannot read whole and on option values out of range: status 2 or 1 and one
# line that says what happened, in the system's words, with pool text shown as the screen shows it. The
# failed calls come from strace.
set -u
source "$(dirname "$0")/lib.sh" "$@"
SITE=$(realpath "$HOOPLAN_SITE")
SEASON=$(dirname "$EXAMPLE_POOL")/season

# A fresh copy of the example season under $WORK/NAME.
make_season() {
  cp -r "$SEASON" "$WORK/$1"
  echo "$WORK/$1"
}

# site FOLDER [COMMAND-PREFIX...] -- [OPTIONS...]: runs hooplan-site in FOLDER, its standard error in
# $WORK/err and its status in $WORK/status.
site() {
  local folder=$1
  shift
  local prefix=()
  while [ "$1" != "--" ]; do
    prefix+=("$1")
    shift
  done
  shift
  (cd "$folder" && "${prefix[@]}" "$SITE" --out "$WORK/out" "$@") >/dev/null 2>"$WORK/err"
  echo $? >"$WORK/status"
}
status_is() { test "$(cat "$WORK/status")" = "$1"; }
# The one line of standard error, without the program's name.
said() { test "$(wc -l <"$WORK/err")" = 1 && test "$(sed 's/^hooplan-site: //' "$WORK/err")" = "$1"; }

# Outside a pool folder: the folder looked in and what to do.
empty="$WORK/empty"
mkdir "$empty"
site "$empty" --
check "outside a pool folder: status 2" status_is 2
check "which names the folder and says what to do" \
  said "no FIELD.DAT in $empty: run hooplan-site in the pool folder (No such file or directory, error 2)"

# A call on one file of the pool failed by strace: CALLS (a list for strace) fail with ERROR the Nth time.
# The leak checker of a sanitized build does not work under strace.
inject() {
  local pool=$1 file=$2 calls=$3 error=$4 n=$5
  site "$pool" env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -P "$file" -e trace="$calls" \
    -e inject="$calls":error="$error":when="$n" --
  grep -v '^strace: ' "$WORK/err" >"$WORK/err.site"
  mv "$WORK/err.site" "$WORK/err"
}

# A read that fails in each of the files read line by line, and a limit on open files met at the picks
# file's first open or its second: the file and the line, in the system's words.
pool=$(make_season unreadable)
while read -r file calls error n expected; do
  inject "$pool" "$file" "$calls" "$error" "$n"
  check "$error at call $n of $calls on $file: status 2" status_is 2
  check "which names the file and says why" said "$expected"
done <<'TABLE'
FIELD.DAT read EIO 1 FIELD.DAT, line 1: the file cannot be read: Input/output error, error 5
ROUND2.DAT read EIO 1 ROUND2.DAT, line 1: the file cannot be read: Input/output error, error 5
WEIGHTS.DAT read EIO 1 WEIGHTS.DAT, line 1: the file cannot be read: Input/output error, error 5
HOOPLAN.DAT read,pread64 EIO 1 HOOPLAN.DAT, line 1: the file cannot be read: Input/output error, error 5
HOOPLAN.DAT openat EMFILE 1 HOOPLAN.DAT: the file cannot be opened: too many open files (Too many open files, error 24)
HOOPLAN.DAT openat ENFILE 2 HOOPLAN.DAT: the file cannot be opened again: too many open files (Too many open files in system, error 23)
TABLE

# Pool text in a message is shown as the screen shows it, and cut: escape sequences and a CR from
# ROUND1.DAT never reach the terminal, and a weight of 50 MB gives a line of a few words.
pool=$(make_season escapes)
printf '\033[2J\033]0;title\007\r\205\351\r\n' | cat - <(tail -n +2 "$pool/ROUND1.DAT") >"$pool/ROUND1.new"
mv "$pool/ROUND1.new" "$pool/ROUND1.DAT"
site "$pool" --
check "a winner holding escape sequences: status 2" status_is 2
check "no control character reaches standard error but its line end" \
  test "$(tr -d '\n' <"$WORK/err" | LC_ALL=C tr -d '[:print:]\200-\377' | wc -c)" = 0
check "the winner is shown as the screen shows it" grep -qF 'not "^[[2J^[]0;title^G^M~Eé"' "$WORK/err"
pool=$(make_season long)
{ printf '1\r\n2\r\n'; head -c $((50 << 20)) /dev/zero | tr '\0' 7; printf '\r\n4\r\n5\r\n6\r\n'; } >"$pool/WEIGHTS.DAT"
site "$pool" --
check "a weight of 50 MB: status 2" status_is 2
check "and a line cut after 80 of its characters" \
  grep -qE "^hooplan-site: WEIGHTS.DAT, line 3: .* not \"7{80}\.\.\.\"$" "$WORK/err"
check "short" test "$(wc -c <"$WORK/err")" -lt 200

# Option values out of range: status 1 and the allowed range.
pool=$(make_season options)
while read -r option value range; do
  site "$pool" -- "$option" "$value"
  check "$option $value: status 1" status_is 1
  check "with the range" grep -qxF "hooplan-site: $option: expected a whole number from $range, not $value" "$WORK/err"
done <<'TABLE'
--final-total 9223372036854775808 0 to 9223372036854775807
--final-total -1 0 to 9223372036854775807
--simulations 18446744073709551615 1 to 100000000
--simulations 100000001 1 to 100000000
--simulations 0 1 to 100000000
--seed 18446744073709551616 0 to 18446744073709551615
--places 11 1 to 10
--places 0 1 to 10
TABLE
while read -r option value expected; do
  site "$pool" -- "$option" "$value"
  check "$option $value: status 1" status_is 1
  check "with what was expected" grep -qxF "hooplan-site: $option: expected $expected, not $value" "$WORK/err"
done <<'TABLE'
--payouts 500,-1 amounts such as 500,250,100 or 62.50
--payouts 1,2,3,4,5,6,7,8,9,10,11 at most 10 amounts
--entry-fee 1e3 an amount such as 20 or 12.50
TABLE
check "nothing written" test ! -e "$WORK/out"

# A ratings file that does not fit the field: status 2 and the line.
printf 'team,rating\r\nNobody,1500\r\n' >"$pool/bad.csv"
site "$pool" -- --ratings bad.csv
check "a ratings file naming no team of the field: status 2" status_is 2
check "which names the file, the line and the team" said 'bad.csv, line 2: expected a team of the field, not "Nobody"'
site "$pool" -- --ratings RATINGS.CSV --payouts 100,50 --entry-fee 5
check "the example ratings file fits the example season" status_is 0
check "and pool.json says the chances come from them" grep -qF '"model":"ratings","ratings":[1773,' "$WORK/out/pool.json"

finish
