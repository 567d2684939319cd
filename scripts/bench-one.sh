#!/usr/bin/env bash
# Runs one benchmark program and says whether it passed: it fails when the program fails, writes
# no results, reports an error or, unless --smoke, misses a speed target. scripts/bench.sh runs
# every program through it, and the test run runs each program's smoke form through it (the
# `bench_*_smoke` entries), so that a benchmark that stops building or running fails the tests.
#   scripts/bench-one.sh [--smoke] PROGRAM [ARGUMENTS...]
# A benchmark with a target reports it in counters (bench/support/BenchTarget.h): `within_target`
# 0 is a miss. With FIGURES set, the judged figures are written there, one line each, beside
# their targets.
set -uo pipefail
smoke=no
if [ "${1:-}" = --smoke ]; then
  smoke=yes
  shift
fi
program=$1
shift
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
extra=("$@")
if [ "$smoke" = yes ]; then
  # Small inputs (bench/support/BenchSmoke.h); benchmarks without a fixed count stop after their
  # first iteration.
  export VANTREL_BENCH_SMOKE=1
  extra=(--benchmark_min_time=0.000001 "${extra[@]}")
fi
"$program" --benchmark_out="$work/results.json" --benchmark_out_format=json "${extra[@]}"
status=$?
if [ $status -ne 0 ]; then
  echo "$name ended with status $status" >&2
  exit 1
fi
if [ ! -s "$work/results.json" ]; then
  echo "$name wrote no results" >&2
  exit 1
fi
python3 - "$work/results.json" "$name" "$smoke" "${FIGURES:-/dev/null}" <<'PYTHON'
import json, sys
runs = json.load(open(sys.argv[1])).get("benchmarks", [])
name = sys.argv[2]
errors = [f'{r["name"]}: {r.get("error_message", "error")}' for r in runs if r.get("error_occurred")]
if not runs:
    errors.append("no benchmark ran")
judged = sys.argv[3] != "yes"
# With repetitions, the median of the repetitions is judged; the other statistics are not figures.
def judges(r):
    if r.get("run_type") == "aggregate":
        return r.get("aggregate_name") == "median"
    return r.get("repetitions", 1) <= 1
figures = []
for r in [r for r in runs if judges(r)] if judged else []:
    for key in [k for k in r if k.startswith("within_target")]:
        suffix = key[len("within_target"):]
        bound = "at least" if "target_at_least" + suffix in r else "at most"
        target = r.get("target_" + bound.replace(" ", "_") + suffix, float("nan"))
        measured = r.get("measured" + suffix, float("nan"))
        line = f'{r["name"]}: measured{suffix.replace("_", " ")} {measured:g}, target {bound} {target:g}'
        if "floor" + suffix in r:
            line += f' (figure {r["figure" + suffix]:g} against floor {r["floor" + suffix]:g})'
        figures.append(("ok    " if r[key] else "MISSED") + " " + line)
        if r[key] == 0:
            errors.append(line)
with open(sys.argv[4], "w") as out:
    out.writelines(f"{name} {line}\n" for line in figures)
for error in errors:
    print(f"{name} {error}", file=sys.stderr)
sys.exit(1 if errors else 0)
PYTHON
