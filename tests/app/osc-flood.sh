#!/usr/bin/env bash
# The real application with its window shown, OSC on and a Videohub of 4,096 ports connected
# (videohub_unit.py), flooded by four processes on this computer: first with /vantrel/ping as fast
# as their sockets take it, then with bundles of 64 routes to the Videohub. Meanwhile a fifth peer
# pings over ::1, the listener's other socket, every 20 ms and times each answer: the main thread's
# turn as a peer of OSC sees it. Fails when the application's hang watchdog recorded a hang, the
# longest answer took over a second, or the Videohub's session ended.
# Usage: osc-flood.sh VANTREL [SECONDS]   (on the display DISPLAY names, else on one of xvfb-run's)
set -euo pipefail
vantrel=$(realpath "$1")
seconds=${2:-6}
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi
source "$here/private-home.sh"
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/Vantrel" "$XDG_DATA_HOME/Vantrel"

python3 "$here/videohub_unit.py" 4096 >"$home/hub.log" &
hub_pid=$!
trap 'kill "$hub_pid" 2>/dev/null || true; rm -rf "$home"' EXIT
for _ in $(seq 100); do [ -s "$home/hub.log" ] && break; sleep 0.05; done
hub_port=$(head -n 1 "$home/hub.log")
osc_port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
echo "{\"analyticsDisclosureVersion\": 3, \"oscEnabled\": true, \"oscPort\": $osc_port}" \
  >"$XDG_CONFIG_HOME/Vantrel/Vantrel.json"
cat >"$XDG_DATA_HOME/Vantrel/connections.json" <<JSON
[{"id": "6B1A3E7C-2D4F-4A8B-9C1D-0E2F3A4B5C6D", "name": "Main Router", "vendor": "blackmagicVideohub",
  "host": "127.0.0.1", "port": $hub_port}]
JSON

"$vantrel" >"$home/vantrel.log" 2>&1 &
pid=$!
trap 'kill "$pid" "$hub_pid" 2>/dev/null || true; rm -rf "$home"' EXIT
timeout 30 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
for _ in $(seq 200); do grep -q connected "$home/hub.log" && break; sleep 0.05; done
# The listener is up once it answers.
python3 "$here/osc_flood.py" probe "$osc_port" 0.5 | grep -q "^[1-9]"

failed=0
for kind in ping bundles; do
  python3 "$here/osc_flood.py" probe "$osc_port" "$((seconds + 1))" >"$home/probe.log" &
  probe=$!
  senders=()
  for _ in 1 2 3 4; do
    python3 "$here/osc_flood.py" "$kind" "$osc_port" "$seconds" >>"$home/sent.log" &
    senders+=($!)
  done
  wait "${senders[@]}"
  wait "$probe"
  longest=$(sed -n 's/.*longest \([0-9]*\) ms/\1/p' "$home/probe.log")
  echo "$kind: $(awk '{ n += $1 } END { print n }' "$home/sent.log") datagrams sent in ${seconds} s; the probe: $(cat "$home/probe.log")"
  : >"$home/sent.log"
  if [ "${longest:-99999}" -gt 1000 ]; then
    echo "an answer took ${longest:-ever} ms" >&2
    failed=1
  fi
done

ended=$(grep -c closed "$home/hub.log" || true)
kill -TERM "$pid"
wait "$pid" || true
hangs=$(python3 -c '
import json, sys
try:
    records = json.load(open(sys.argv[1]))
except (OSError, ValueError):
    records = []
print(" ".join(str(r.get("durationMs")) for r in records if r.get("kind") == "hang"))
' "$XDG_DATA_HOME/Vantrel/crash-reports.json")
if [ -n "$hangs" ]; then
  echo "the hang watchdog recorded hangs of $hangs ms" >&2
  failed=1
fi
if [ "$ended" -gt 0 ]; then
  echo "the Videohub's session ended during the floods" >&2
  failed=1
fi
echo "hangs recorded: ${hangs:-none}; the Videohub's sessions: $(grep -c connected "$home/hub.log") opened, $ended ended before the quit"
exit $failed
