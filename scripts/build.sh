#!/usr/bin/env bash
# Configures (once) and builds the application and the tests into the normal build folder (see
# paths.sh); given target names (e.g. `benchmarks`), builds those instead.
set -euo pipefail
source "$(dirname "$0")/paths.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel "${VANTREL_JOBS:-$(nproc)}" ${1:+--target "$@"}
