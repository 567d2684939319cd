#!/usr/bin/env bash
# Starts the real application on a virtual display with one offload engine whose destination is an
# FTP server that trickles its folder listing without end, waits until the listing is under way,
# sends SIGTERM and fails unless the application has ended within 2 s.
# Usage: quit-while-listing.sh VANTREL
set -euo pipefail
vantrel=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/private-home.sh"
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/Vantrel" "$XDG_DATA_HOME/Vantrel"
echo '{"analyticsDisclosureVersion": 3}' >"$XDG_CONFIG_HOME/Vantrel/Vantrel.json"

peer_log=$home/ftp.log
python3 "$here/trickle_ftp.py" >"$peer_log" &
ftp_pid=$!
trap 'kill "$ftp_pid" 2>/dev/null || true; rm -rf "$home"' EXIT
for _ in $(seq 100); do [ -s "$peer_log" ] && break; sleep 0.05; done
port=$(head -n 1 "$peer_log")
# The deck's own port is closed, so the engine goes straight on to the destination's folder.
cat >"$XDG_DATA_HOME/Vantrel/connections.json" <<JSON
[{"id": "6B1A3E7C-2D4F-4A8B-9C1D-0E2F3A4B5C6D", "name": "Offload", "vendor": "hyperDeckTransport",
  "host": "127.0.0.1", "transferUsername": "", "transferServerURL": "ftp://127.0.0.1:$port/dest",
  "transferSources": [{"id": "7C2E0D0A-1B2C-4D3E-8F90-A1B2C3D4E5F6", "name": "Deck A", "host": "127.0.0.1"}]}]
JSON

xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
  set -euo pipefail
  "$0" & pid=$!
  # The peer prints "listing" once a folder listing has begun on it.
  for _ in $(seq 300); do grep -q listing "$1" && break; sleep 0.1; done
  if ! grep -q listing "$1"; then echo "no listing reached the destination" >&2; kill "$pid"; exit 1; fi
  sleep 0.5
  start=$(date +%s%N)
  kill -TERM "$pid"
  while kill -0 "$pid" 2>/dev/null; do
    if (( ($(date +%s%N) - start) / 1000000 > 2000 )); then
      echo "vantrel was still running 2 s after SIGTERM" >&2; kill -KILL "$pid"; exit 1
    fi
    sleep 0.02
  done
  wait "$pid" || true
  echo "vantrel ended $(( ($(date +%s%N) - start) / 1000000 )) ms after SIGTERM"
' "$vantrel" "$peer_log"
