#!/usr/bin/env bash
# hooplan-pool on a copy of the example pool: the check's statuses, entries imported, removed and replaced
# against the picks file's bytes (and a run killed before its rename), the pool's lock between two
# writers, and the seal.
set -u
source "$(dirname "$0")/lib.sh" "$@"
POOL=$(realpath "$HOOPLAN_POOL")

# run ARGUMENTS...: hooplan-pool in the pool folder, its output in $WORK/out and $WORK/err, its status in
# $WORK/status.
run() {
  (cd "$pool" && "$POOL" "$@") >"$WORK/out" 2>"$WORK/err"
  echo $? >"$WORK/status"
}
status_is() { test "$(cat "$WORK/status")" = "$1"; }
out_is() { test "$(cat "$WORK/out")" = "$1"; }
err_is() { test "$(cat "$WORK/err")" = "$1"; }
# Lines FROM to TO of the original picks file.
lines() { sed -n "$1,$2p" "$WORK/original"; }

pool=$(make_pool manage)
cp "$pool/HOOPLAN.DAT" "$WORK/original"

run check
check "check of the example pool: status 0" status_is 0
check "and nothing to say" out_is ""
lines 1 64 >"$pool/MARTA.BKT"
run check
check "a waiting exchange file is a warning: status 1" status_is 1
check "named by the check" out_is "MARTA.BKT: warning: an exchange file waiting in the folder: import it, or move it away"
run check --json
check "as JSON too" grep -qF '{"severity": "warning", "file": "MARTA.BKT", "line": 0, "player": 0,' "$WORK/out"
printf '1\r\n2\r\n' >"$pool/WEIGHTS.DAT"
run check
check "weights that cannot be read are an error: status 2" status_is 2
check "first in the list" test "$(head -1 "$WORK/out")" = \
  "WEIGHTS.DAT, line 3: error: expected the weight of round 3 (6 weights, one a line); the text ends after line 2"
printf '1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n' >"$pool/WEIGHTS.DAT"

# An exchange file of a record already in the picks file, or added earlier in the same run, is not added.
run import MARTA.BKT
check "the import of a record already there: status 1" status_is 1
check "says so" out_is "0 added; 1 kept, not added: MARTA.BKT (the same record as player 1)"
check "and keeps the file" test -e "$pool/MARTA.BKT"
sed '1s/Marta Quillon/Marta Quillon-Ash/' "$pool/MARTA.BKT" >"$pool/ASH.BKT"
cp "$pool/ASH.BKT" "$pool/ASH2.BKT"
rm "$pool/MARTA.BKT"
run import ASH.BKT ASH2.BKT
check "two files of one new record" out_is \
  '1 added: "Marta Quillon-Ash [142]" from ASH.BKT; 1 kept, not added: ASH2.BKT (the same record as player 6)'
check "add it once" cmp -s "$pool/HOOPLAN.DAT" <(cat "$WORK/original" "$pool/ASH2.BKT")
check "and delete the file added" test ! -e "$pool/ASH.BKT"
rm "$pool/ASH2.BKT"

# Records that menu F refuses are kept by both, each with its reason: a pick of a team that the player's
# own earlier picks leave out of that game, and a file that ends early.
cp "$WORK/original" "$pool/HOOPLAN.DAT"
lines 1 64 | sed '1s/Marta/Marti/; 34s/.*/Nobody Such/' >"$pool/MARTI.BKT"
lines 1 40 | sed '1s/Marta/Marto/' >"$pool/MARTO.BKT"
run import MARTI.BKT MARTO.BKT
check "refused records: status 1" status_is 1
check "with their reasons" out_is '0 added; 2 kept, not added: MARTI.BKT (its pick for round 2 game 1: "Nobody Such" is neither team of that game), MARTO.BKT (it ends after 40 lines, before its pick for round 2 game 8)'
start_terminal "$pool" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
keys f
wait_for "Skipping BKT file MARTO.BKT - it is screwed up"
check "menu F refuses the first too" test -e "$pool/MARTI.BKT"
keys x Escape
wait_for_exit >/dev/null
stop_terminal
check "and neither is added" cmp -s "$pool/HOOPLAN.DAT" "$WORK/original"
rm "$pool/MARTI.BKT" "$pool/MARTO.BKT"

# remove and replace: every other record's bytes kept, the old file kept as HOOPLAN.BAK.
cp "$WORK/original" "$pool/HOOPLAN.DAT"
run remove 2 --yes
check "remove: status 0" status_is 0
check "remove takes out the record's lines alone" cmp -s "$pool/HOOPLAN.DAT" <(lines 1 64; lines 129 '$')
check "and keeps the old file" cmp -s "$pool/HOOPLAN.BAK" "$WORK/original"
cp "$WORK/original" "$pool/HOOPLAN.DAT"
# The new record with LF line ends and a quoted name line, as a player may save it.
lines 129 192 | tr -d '\r' | sed '1s/.*/"Sunniva Reyes" [161]/' >"$pool/SUNNIVA.BKT"
run replace 2 SUNNIVA.BKT --yes
check "replace puts the record in the old one's place" \
  cmp -s "$pool/HOOPLAN.DAT" <(lines 1 64; printf '"Sunniva Reyes" [161]\r\n'; lines 130 192; lines 129 '$')
echo n | (cd "$pool" && "$POOL" remove 1) >/dev/null 2>"$WORK/err"
check "an answer other than yes changes nothing" cmp -s "$pool/HOOPLAN.BAK" "$WORK/original"

# A run killed between its temporary file and the rename leaves the picks file whole.
cp "$WORK/original" "$pool/HOOPLAN.DAT"
(cd "$pool" && ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
  -e inject=rename,renameat,renameat2:signal=KILL "$POOL" remove 3 --yes) >/dev/null 2>&1
check "killed before the rename: the picks file as it was" cmp -s "$pool/HOOPLAN.DAT" "$WORK/original"
run remove 3 --yes
check "and the next run does the work" cmp -s "$pool/HOOPLAN.DAT" <(lines 1 128; lines 193 '$')

# Two writers: while one holds the pool (here remove, at its question), another is refused at once with
# the holder's name, and nothing is imported.
cp "$WORK/original" "$pool/HOOPLAN.DAT"
lines 1 64 | sed '1s/Marta/Marte/' >"$pool/MARTE.BKT"
mkfifo "$WORK/answer"
(cd "$pool" && exec "$POOL" remove 1 <"$WORK/answer" >/dev/null 2>"$WORK/holder.err") &
holder=$!
exec 3>"$WORK/answer"
for _ in $(seq 100); do grep -q 'Remove entry 1' "$WORK/holder.err" && break; sleep 0.05; done
run import MARTE.BKT
check "a second hooplan-pool is refused: status 3" status_is 3
check "with the holder named" err_is "hooplan-pool: The pool is held by hooplan-pool (process $holder): try again later."
check "and imports nothing" cmp -s "$pool/HOOPLAN.DAT" "$WORK/original"
start_terminal "$pool" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
keys f
wait_for "Hit any key to continue ..."
check "menu F is refused with the same line" \
  grep -qxF "  The pool is held by hooplan-pool (process $holder): try again later." <(screen_text)
keys x Escape
wait_for_exit >/dev/null
stop_terminal
echo n >&3
exec 3>&-
wait "$holder"
check "menu F took nothing in" test -e "$pool/MARTE.BKT"

# While menu I asks for a name, hooplan holds the pool.
start_terminal "$pool" "'$HOOPLAN'"
wait_for "C) Create a .BKT file of your picks"
keys i
wait_for "Enter the player's name"
run import MARTE.BKT
check "hooplan-pool is refused while menu I asks" \
  err_is "hooplan-pool: The pool is held by hooplan (process $(cat "$WORK/pid")): try again later."
keys Enter
wait_for "C) Create a .BKT file of your picks"
run import MARTE.BKT
check "and takes the pool once menu I has ended" status_is 0
keys Escape
wait_for_exit >/dev/null
stop_terminal

# The seal: refused when one exists, verified, and damaged.
cp "$WORK/original" "$pool/HOOPLAN.DAT"
run seal
check "seal: status 0" status_is 0
check "and its summary" grep -qE '^Entries sealed on .* UTC: 5 entries, fingerprint [0-9a-f]{64}$' "$WORK/out"
fingerprint=$(sed 's/.*fingerprint //' "$WORK/out")
check "the list's fingerprint by its recipe" \
  test "$(tail -n +5 "$pool/SEAL.DAT" | cut -d' ' -f2 | sha256sum | cut -d' ' -f1)" = "$fingerprint"
run seal
check "a second seal is refused: status 1" status_is 1
run verify
check "verify of an unchanged pool: status 0" status_is 0
check "all unchanged" test "$(tail -1 "$WORK/out")" = "all 5 unchanged"
run remove 4 --yes
run verify
check "a record removed: status 1" status_is 1
check "named as sealed" test "$(tail -1 "$WORK/out")" = 'removed: sealed entry 4 "Tobias Wren [149]"'
# The first digit of the first entry's fingerprint changed.
sed -i '5{s/^1 0/1 X/;s/^1 [1-9a-f]/1 0/;s/^1 X/1 1/}' "$pool/SEAL.DAT"
run verify
check "a damaged SEAL.DAT: status 2" status_is 2
check "with its line" err_is "hooplan-pool: SEAL.DAT, line 4: the list of entries does not give the fingerprint $fingerprint"
run seal --reseal
check "--reseal seals again" status_is 0

# The page after the seal: a record changed, one added and one removed are each shown, in the summary and
# in pool.json, and hooplan-site warns of them as the check does.
cp "$WORK/original" "$pool/HOOPLAN.DAT"
run seal --reseal
{ lines 65 127; echo 'Team 01'; lines 129 320; lines 1 64 | sed '1s/Marta/Marte/'; } >"$pool/HOOPLAN.DAT"
(cd "$pool" && "$HOOPLAN_SITE" --out "$WORK/site") 2>"$WORK/err" >/dev/null
check "hooplan-site goes on after the check's warnings" test $? = 0
check "and prints them" grep -qF 'hooplan-site: HOOPLAN.DAT, line 1: warning: player 1 "Dev Okafor-Brandt [138]" was changed after the seal' "$WORK/err"
check "pool.json holds the changes" grep -qF '"changed":[1],"added":[5],"removed":[{"number":1,"nameLine":"Marta Quillon [142]"}]}' "$WORK/site/pool.json"
check "the page names the changed one" grep -qF '<li>#1 Dev Okafor-Brandt changed since the seal</li>' "$WORK/site/index.html"
check "the added one" grep -qF '<li>#5 Marte Quillon added since the seal</li>' "$WORK/site/index.html"
check "and the one gone" grep -qF '<li>#1 Marta Quillon gone since the seal</li>' "$WORK/site/index.html"
check "the player's view notes the pick of no team" \
  grep -qF '"notes":{"1":"1 pick names no team of the field"}' "$WORK/site/index.html"
finish
