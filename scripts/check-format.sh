#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the project's .clang-format layout. The files are
# checked on every processor at once, in batches.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 64 clang-format --dry-run --Werror
