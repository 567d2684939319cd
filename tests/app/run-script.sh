#!/usr/bin/env bash
# The README's run command, as an operator types it, against this build: it must end up running
# the application, which must still be running a few seconds later and quit cleanly when asked.
# Usage: run-script.sh RUN_SCRIPT BUILD_DIR
set -uo pipefail
run_script=$1
export VANTREL_BUILD_DIR=$2
source "$(dirname "$0")/private-home.sh"
export QT_QPA_PLATFORM=offscreen

executable=$(cat "$VANTREL_BUILD_DIR/vantrel-executable") || exit 1
"$run_script" >"$home/run.log" 2>&1 &
pid=$!
# The script installs and builds first (nothing to do here), then becomes the application.
started=no
for _ in $(seq 1200); do
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(realpath "$executable")" ]; then
    started=yes
    break
  fi
  sleep 0.1
done
if [ "$started" != yes ]; then
  echo "scripts/run.sh did not start the application:" >&2
  cat "$home/run.log" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
# Ready once its first window has shown, the last step of its start-up trace in its own log: a
# stop before then could come ahead of its quit path. A loaded machine may take a while.
ready=no
for _ in $(seq 1200); do
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  if grep -rqsF 'start-up: attach' "$XDG_DATA_HOME"; then
    ready=yes
    break
  fi
  sleep 0.1
done
if [ "$ready" != yes ]; then
  echo "The application did not finish starting:" >&2
  cat "$home/run.log" >&2
  kill -KILL "$pid" 2>/dev/null
  exit 1
fi
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
  echo "The application ended within 3 s of finishing its start:" >&2
  cat "$home/run.log" >&2
  exit 1
fi
# A service manager's stop quits through the application's own quit path.
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  echo "The application did not quit within 10 s of SIGTERM." >&2
  kill -KILL "$pid"
  exit 1
fi
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
  echo "The application ended with status $status:" >&2
  cat "$home/run.log" >&2
  exit 1
fi
