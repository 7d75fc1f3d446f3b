#!/usr/bin/env bash
# hooplan-site told of the games of the next round already played: the winners that complete the round
# give the same files as the round's results file, a round in progress is said so, and a winner that fits
# no game is refused with status 2 and a line that names the team and where it was given.
set -u
source "$(dirname "$0")/lib.sh" "$@"
SITE=$(realpath "$HOOPLAN_SITE")
SEASON=$(dirname "$EXAMPLE_POOL")/season
export SOURCE_DATE_EPOCH=1767225600

pool="$WORK/season"
cp -r "$SEASON" "$pool"
# Round 4 to the first team of each game, in the results file and as a file of winners in another order.
sed -n '1~2p' "$pool/ROUND3.DAT" >"$WORK/ROUND4.DAT"
tac "$WORK/ROUND4.DAT" | tr -d '\r' >"$WORK/won.txt"
site() { (cd "$pool" && "$SITE" --out "$WORK/$1" "${@:2}") >/dev/null 2>"$WORK/err"; }
site played --won-file "$WORK/won.txt"
check "the round's winners as played: status 0" test $? = 0
cp "$WORK/ROUND4.DAT" "$pool/"
site entered
rm "$pool/ROUND4.DAT"
for file in index.html pool.json standings.csv; do
  check "$file as with the round's results file" cmp "$WORK/played/$file" "$WORK/entered/$file"
done

# Two of the four played, one named on the command line and one in the file.
head -1 "$WORK/won.txt" >"$WORK/one.txt"
site partial --won "$(sed -n 2p "$WORK/won.txt")" --won-file "$WORK/one.txt"
check "two games played: status 0" test $? = 0
check "the summary says the round is in progress" \
  grep -q '<p class="stage">Round 4 in progress: 2 of 4 games played</p>' "$WORK/partial/index.html"
check "pool.json counts them decided" grep -q '"gamesDecided":58,' "$WORK/partial/pool.json"
check "and gives the round's played games" grep -q '"played":\[null,null,"Lowland Tortoises","Ashgrove Shrews"\]' \
  "$WORK/partial/pool.json"

# Winners that fit no game: the file and its line, or the option.
said() { test "$(wc -l <"$WORK/err")" = 1 && test "$(sed 's/^hooplan-site: //' "$WORK/err")" = "$1"; }
printf 'Hazelmoor Voles\r\n\r\nNo Such Team\r\n' >"$WORK/bad.txt"
site bad --won-file "$WORK/bad.txt"
check "a team not in the field: status 2" test $? = 2
check "named with the file's line" said "$WORK/bad.txt, line 3: \"No Such Team\" plays in no game of round 4, the round after the last one entered"
site bad --won "Juniper Point Jays" --won "Hazelmoor Voles"
check "two winners of one game: status 2" test $? = 2
check "the second named with the first" \
  said "--won: \"Hazelmoor Voles\" cannot win game 1 of round 4: \"Juniper Point Jays\" is given as its winner"
out=$(grep -vxFf "$pool/ROUND3.DAT" "$pool/ROUND2.DAT" | head -1 | tr -d '\r')
site bad --won "$out"
check "a team out in round 3: status 2" test $? = 2
check "plays in no game of round 4" said "--won: \"$out\" plays in no game of round 4, the round after the last one entered"
check "nothing written on a refusal" test ! -e "$WORK/bad"

finish
