#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
source "$(dirname "$0")/paths.sh"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
executable=$(vantrel_executable "$build")
exec "$executable" "$@"
