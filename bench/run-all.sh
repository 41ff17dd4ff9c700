#!/usr/bin/env bash
# Runs every benchmark program that the build made; each prints its figures beside its baseline.
set -euo pipefail
dir=${1:-build/bench}
shopt -s nullglob
status=0
for b in "$dir"/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || status=1
done
exit $status
