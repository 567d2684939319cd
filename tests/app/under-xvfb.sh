#!/usr/bin/env bash
# Starts the real application on a virtual display in private folders (the first run seeds the
# simulated demo router), waits for its window, saves a screenshot and quits it with Ctrl+Q.
# Usage: under-xvfb.sh VANTREL SCREENSHOT_DIR
set -euo pipefail
vantrel=$1
shots=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$shots" "$home/config" "$home/data" "$home/cache" "$home/runtime"
chmod 700 "$home/runtime"
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=xcb

xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
  set -euo pipefail
  "$0" & pid=$!
  window=$(xdotool search --sync --onlyvisible --name "^Vantrel$" | head -n 1)
  sleep 1
  import -window "$window" "$1/app-xvfb.png"
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "vantrel did not quit on Ctrl+Q" >&2; kill "$pid"; exit 1; fi
  wait "$pid"
' "$vantrel" "$shots"
