#!/usr/bin/env bash
# Starts the real application on a virtual display in private folders (the first run seeds the
# simulated demo router), waits for its window, saves a screenshot of it and quits it with Ctrl+Q.
# A second run, with the usage question answered and the demo router shown as a crosspoint
# matrix, clicks one crosspoint and saves the routed matrix.
# Usage: under-xvfb.sh VANTREL SCREENSHOT_DIR
set -euo pipefail
vantrel=$(realpath "$1")
mkdir -p "$2"
shots=$(realpath "$2")
source "$(dirname "$0")/private-home.sh"
export QT_QPA_PLATFORM=xcb

xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
  set -euo pipefail
  "$0" & pid=$!
  # A program that never shows its window fails here instead of hanging the run.
  # The window is named after the device it shows, so it is found by its process.
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
  if [ -z "$window" ]; then echo "vantrel showed no window" >&2; kill "$pid" 2>/dev/null; exit 1; fi
  sleep 1
  import -window "$window" "$1/app-xvfb.png"
  # Past the 2 s after which the usage question covers the window: Ctrl+Q must still quit.
  sleep 2.5
  # The key goes to the front window, the question when it is shown (no window manager moves
  # the focus to it here).
  front=$(xdotool search --onlyvisible --pid "$pid" | tail -n 1)
  xdotool windowfocus --sync "${front:-$window}"
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "vantrel did not quit on Ctrl+Q" >&2; kill "$pid"; exit 1; fi
  wait "$pid"
' "$vantrel" "$shots"

# The second run: its own folders, the matrix as the default view, no usage question.
export XDG_CONFIG_HOME=$home/config2 XDG_DATA_HOME=$home/data2
mkdir -p "$XDG_CONFIG_HOME/Vantrel" "$XDG_DATA_HOME"
echo '{"defaultViewMode": "matrix", "analyticsDisclosureVersion": 3}' >"$XDG_CONFIG_HOME/Vantrel/Vantrel.json"
xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
  set -euo pipefail
  "$0" & pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
  if [ -z "$window" ]; then echo "vantrel showed no window" >&2; kill "$pid" 2>/dev/null; exit 1; fi
  sleep 1
  # The crosspoint of the sixth input and the second output of the demo router.
  xdotool mousemove --window "$window" 410 292 click 1
  sleep 0.5
  import -window "$window" "$1/app-xvfb-matrix.png"
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "vantrel did not quit on Ctrl+Q" >&2; kill "$pid"; exit 1; fi
  wait "$pid"
' "$vantrel" "$shots"
