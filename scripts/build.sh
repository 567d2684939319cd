#!/usr/bin/env bash
# Configures (once) and builds the whole project into the normal build folder (see paths.sh).
set -euo pipefail
source "$(dirname "$0")/paths.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel "${VANTREL_JOBS:-$(nproc)}"
