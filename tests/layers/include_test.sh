#!/usr/bin/env bash
# Each layer's sources see the folders below it and nothing above or beside it: a file compiled with a
# library's include path finds the headers of the folders it links and fails on one of a folder above.
# Usage: include_test.sh COMPILER LAYERS-DIR
set -uo pipefail
compiler=$1
layers=$2

# library, header, whether its sources may include it
cases=(
  "hooplan_pool_format console/console.h yes"
  "hooplan_pool_format session/session.h no"
  "hooplan_session pool_format/names.h yes"
  "hooplan_session bracket/bracket.h no"
  "hooplan_bracket session/session.h yes"
  "hooplan_bracket picks/picks.h no"
  "hooplan_picks bracket/bracket.h yes"
  "hooplan_picks reports/reports.h no"
  "hooplan_reports picks/picks.h yes"
  "hooplan_reports shell/shell.h no"
  "hooplan_pool_loader pool_format/weights_file.h yes"
  "hooplan_pool_loader bracket/bracket.h no"
  "hooplan_pool_loader session/session.h no"
  "hooplan_pool_loader pool_analysis/analysis.h no"
  "hooplan_pool_analysis pool_loader/pool.h yes"
  "hooplan_pool_analysis picks/picks.h no"
  "hooplan_pool_analysis page_writer/pages.h no"
  "hooplan_page_writer pool_analysis/analysis.h yes"
  "hooplan_page_writer reports/reports.h no"
  "hooplan_pool_entries pool_format/names.h yes"
  "hooplan_pool_entries console/pool_files.h yes"
  "hooplan_pool_entries pool_loader/pool.h no"
  "hooplan_pool_entries picks/picks.h no"
  "hooplan_page_writer pool_entries/seal.h no"
)
failures=0
for case in "${cases[@]}"; do
  read -r library header allowed <<<"$case"
  if printf '#include "%s"\n' "$header" | "$compiler" -std=c++20 -fsyntax-only -I "$layers/$library" -x c++ - 2>/dev/null; then
    found=yes
  else
    found=no
  fi
  if [ "$found" != "$allowed" ]; then
    echo "FAIL: $library including $header: expected compiles=$allowed, got $found"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "${#cases[@]} include checks passed"
exit $((failures > 0))
