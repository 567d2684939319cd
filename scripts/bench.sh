#!/usr/bin/env bash
# Builds the benchmarks (the `benchmarks` target, into build/bench/) and runs every one of them
# through scripts/bench-one.sh; fails when one of them fails, reports an error or misses its speed
# target, naming each that did.
#   scripts/bench.sh           every benchmark as written, judged by its speed targets
#   scripts/bench.sh --smoke   every benchmark once on small inputs (VANTREL_BENCH_SMOKE=1): it must
#                              still run, but its speed targets are not judged
# Further arguments go to every benchmark program (e.g. --benchmark_filter=Relay).
# VANTREL_BENCH_JOBS sets how many programs run at once (1 by default, so that timings are not
# disturbed).
set -uo pipefail
source "$(dirname "$0")/paths.sh"
smoke=no
if [ "${1:-}" = --smoke ]; then
  smoke=yes
  shift
fi
"$root/scripts/setup.sh"
"$root/scripts/build.sh" benchmarks || exit 1
programs=()
for program in "$build"/bench/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] && programs+=("$program")
done
if [ ${#programs[@]} -eq 0 ]; then
  echo "The build made no benchmarks in $build/bench." >&2
  exit 1
fi
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
mode=()
[ "$smoke" = yes ] && mode=(--smoke)

# Runs one program (scripts/bench-one.sh); its log goes to $results/NAME.log, and to
# $results/NAME.failed when it failed.
run_one() {
  local program=$1 name
  shift
  name=$(basename "$program")
  local log="$results/$name.log" started=$SECONDS
  FIGURES="$results/$name.figures" "$root/scripts/bench-one.sh" "${mode[@]}" "$program" "$@" >"$log" 2>&1 ||
    cp "$log" "$results/$name.failed"
  # A full run shows each program's figures.
  [ "$smoke" = yes ] || cat "$log"
  if [ -f "$results/$name.failed" ]; then
    echo "FAILED $name" >&2
  else
    echo "ok     $name ($((SECONDS - started)) s)"
  fi
}
jobs=${VANTREL_BENCH_JOBS:-1}
for program in "${programs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run_one "$program" "$@" &
done
wait

if [ "$smoke" = no ]; then
  echo
  echo "Every judged figure beside its target:"
  cat "$results"/*.figures 2>/dev/null
fi
failed=("$results"/*.failed)
if [ -e "${failed[0]}" ]; then
  echo >&2
  for verdict in "${failed[@]}"; do
    echo "FAILED $(basename "$verdict" .failed):" >&2
    tail -n 20 "$verdict" >&2
  done
  exit 1
fi
if [ "$smoke" = yes ]; then
  echo "Every benchmark ran without an error (${#programs[@]} programs; a smoke run judges no speed target)."
else
  echo "Every benchmark ran without an error and within its targets (${#programs[@]} programs)."
fi
