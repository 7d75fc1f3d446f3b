#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, all at once, each on its own working copy of
# its seed corpus. Usage: run_fuzz.sh BUILD-DIR SECONDS
# Findings go to BUILD-DIR/fuzz-findings/TARGET/, logs to BUILD-DIR/fuzz-logs/TARGET.log.
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)

targets=("$build"/fuzz/*_fuzz)
if [ ! -x "${targets[0]}" ]; then
  echo "no fuzz targets in $build/fuzz" >&2
  exit 1
fi

mkdir -p "$build/fuzz-logs"
pids=()
names=()
for target in "${targets[@]}"; do
  name=$(basename "$target" _fuzz)
  corpus="$build/fuzz-corpus/$name"
  findings="$build/fuzz-findings/$name"
  mkdir -p "$corpus" "$findings"
  if [ -d "$here/corpus/$name" ]; then
    cp -n "$here/corpus/$name"/* "$corpus"/
  fi
  # The memory limits catch any reader that holds a line, or a file, in memory as a whole.
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=64 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$build/fuzz-logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

status=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  log="$build/fuzz-logs/$name.log"
  if wait "${pids[$i]}"; then
    outcome=clean
  else
    outcome="FAILED (see $log and $build/fuzz-findings/$name/)"
    status=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  printf '%-16s %12s executions  %s\n' "$name" "${runs:-?}" "$outcome"
done
exit $status
