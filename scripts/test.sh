#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
#   scripts/test.sh              the normal build in build/
#   scripts/test.sh --sanitize   a build with the address and undefined-behaviour sanitizers and
#                                the leak checker, in build-sanitize/; any finding fails its test
# VANTREL_JOBS sets how many compilers and tests run at once (all processors by default).
set -euo pipefail
source "$(dirname "$0")/paths.sh"
jobs="${VANTREL_JOBS:-$(nproc)}"
"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"
case "${1:-}" in
"")
  VANTREL_JOBS="$jobs" "$root/scripts/build.sh"
  timeout=300
  ;;
--sanitize)
  build="$sanitize_build"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON \
      -DVANTREL_BUILD_BENCHMARKS=OFF >/dev/null
  fi
  cmake --build "$build" --parallel "$jobs"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_init_order=1:detect_stack_use_after_return=1"
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  timeout=900
  ;;
*)
  echo "usage: scripts/test.sh [--sanitize]" >&2
  exit 2
  ;;
esac
cd "$build"
# A failing program's output is shown from its start and its end, where its failures are said again.
ctest --output-on-failure --test-output-truncation middle --parallel "$jobs" --timeout "$timeout"
