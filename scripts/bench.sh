#!/usr/bin/env bash
# Builds the benchmarks (the `benchmarks` target, into build/bench/) and runs every one of them;
# fails when one of them fails, reports an error or misses its speed target, naming each that did.
# A benchmark with a target reports it in counters (bench/support/BenchTarget.h): `within_target`
# 0 is a miss, shown with its `measured` figure beside `target_at_most` or `target_at_least`.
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
export QT_QPA_PLATFORM=offscreen
extra=("$@")
if [ "$smoke" = yes ]; then
  export VANTREL_BENCH_SMOKE=1
  # Benchmarks without a fixed count stop after their first iteration.
  extra=(--benchmark_min_time=0.000001 "${extra[@]}")
fi

# Runs one program; its verdict goes to $results/NAME.failed when it failed.
run_one() {
  local program=$1 name
  name=$(basename "$program")
  local json="$results/$name.json" log="$results/$name.log" started=$SECONDS
  "$program" --benchmark_out="$json" --benchmark_out_format=json "${extra[@]}" >"$log" 2>&1
  local status=$?
  if [ $status -ne 0 ]; then
    echo "$name ended with status $status" >"$results/$name.failed"
  elif [ ! -s "$json" ]; then
    echo "$name wrote no results" >"$results/$name.failed"
  else
    python3 - "$json" "$name" "$smoke" "$results/$name.figures" >"$results/$name.failed" <<'EOF' || true
import json, sys
runs = json.load(open(sys.argv[1])).get("benchmarks", [])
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
    out.writelines(f"{sys.argv[2]} {line}\n" for line in figures)
for error in errors:
    print(f"{sys.argv[2]} {error}")
EOF
  fi
  [ -s "$results/$name.failed" ] || rm -f "$results/$name.failed"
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
  run_one "$program" &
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
    cat "$verdict" >&2
    name=$(basename "$verdict" .failed)
    tail -n 20 "$results/$name.log" >&2
  done
  exit 1
fi
if [ "$smoke" = yes ]; then
  echo "Every benchmark ran without an error (${#programs[@]} programs; a smoke run judges no speed target)."
else
  echo "Every benchmark ran without an error and within its targets (${#programs[@]} programs)."
fi
