#!/usr/bin/env bash
# Serves the peer service on loopback from the test program and has raw-client.py talk to it.
# Usage: raw-client.sh TEST_PROGRAM
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'touch "$work/stop"; wait || true; rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" VANTREL_PEER_ROLE=serving \
  VANTREL_PEER_PORTS="$work/ports" VANTREL_PEER_STOP="$work/stop" \
  "$program" --gtest_filter=TwoCopiesTest.Serving >"$work/serving.log" 2>&1 &
for _ in $(seq 100); do
  [ -s "$work/ports" ] && break
  sleep 0.1
done
read -r sync who <"$work/ports"
python3 "$(dirname "$0")/raw-client.py" "$sync" "$who"
