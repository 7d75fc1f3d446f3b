# Shared by the tests of hooplan-site under mpirun.
# Usage from a test: source lib.sh "$@"  (arguments: path of hooplan-site built with MPI, path of the
# example season).
SITE=$(realpath "$1")
SEASON=$(realpath "$2")
WORK=$(mktemp -d /tmp/hooplan-mpi-XXXXXX)
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
trap 'rm -rf "$WORK"' EXIT

# The pages' date, so that two runs write the same bytes.
export SOURCE_DATE_EPOCH=1767225600
# Open MPI refuses root unless told; a container's tests often run as root.
if [ "$(id -u)" = 0 ]; then
  export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
fi
# The processes of a run on this one machine: more than it has cores, if need be, and each free to use
# them all (mpirun would otherwise bind a process to one core).
MPIRUN=(mpirun --oversubscribe --bind-to none)

# season_after ROUND [PLAYERS]: a copy of the example season with rounds 1 to ROUND played (and only its
# first PLAYERS players when given), as a folder under $WORK.
season_after() {
  local round=$1 players=${2:-} folder="$WORK/after-$1"
  cp -r "$SEASON" "$folder"
  for ((later = round + 1; later <= 6; later++)); do
    rm -f "$folder/ROUND$later.DAT"
  done
  if [ -n "$players" ]; then
    # A player is a name line and the 63 picks.
    head -n $((players * 64)) "$SEASON/HOOPLAN.DAT" >"$folder/HOOPLAN.DAT"
  fi
  echo "$folder"
}

# The four files written into a folder.
FILES=(index.html pool.json standings.csv entry.html)
same_files() {
  local file
  for file in "${FILES[@]}"; do
    cmp -s "$1/$file" "$2/$file" || return 1
  done
}
