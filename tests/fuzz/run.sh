#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a given number of seconds each, starting from its
# seeds. New inputs go to <build>/fuzz/work/<name>; a crash leaves its input in
# <build>/fuzz/crashes/ and makes the script fail.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
list="$build/fuzz/fuzzers.txt"
[ -f "$list" ] || { echo "no fuzz targets listed in $list" >&2; exit 1; }
mkdir -p "$build/fuzz/crashes"
status=0
while IFS=$'\t' read -r name exe seeds dict; do
  [ -n "$name" ] || continue
  work="$build/fuzz/work/$name"
  mkdir -p "$work"
  args=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=16384
        -print_final_stats=1 -artifact_prefix="$build/fuzz/crashes/$name-")
  [ -n "$dict" ] && args+=(-dict="$dict")
  dirs=("$work")
  [ -d "$seeds" ] && dirs+=("$seeds")
  echo "== $name (${seconds} s)"
  if ! ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
       "$exe" "${args[@]}" "${dirs[@]}" >"$build/fuzz/$name.log" 2>&1; then
    tail -n 60 "$build/fuzz/$name.log"
    echo "FAILED: $name (log: $build/fuzz/$name.log)"
    status=1
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)' "$build/fuzz/$name.log" || true
  fi
done <"$list"
exit $status
