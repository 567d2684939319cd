#!/usr/bin/env bash
# Quits the real application, with SIGTERM, while every service that outlives a window is at work:
# the panel proxy holding two hardware panels on their way to a Videohub (videohub_unit.py), OSC
# listening and just used, the nearby-copy services listening and asking, and an offload listing a
# destination that trickles without end (trickle_ftp.py), and a switcher and a deck given by names
# whose lookups never come back (HANGING_LOOKUP makes the resolver hang on them, one lookup in the
# toolkit's own lookup pool and one in the connection's). Fails unless the application ends within
# 5 s with status 0, and, in a sanitizer build, with no report from the sanitizers.
# Usage: quit-with-services.sh VANTREL HANGING_LOOKUP   (on the display DISPLAY names, else on one of
# xvfb-run's)
set -euo pipefail
vantrel=$(realpath "$1")
hanging_lookup=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi
source "$here/private-home.sh"
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/Vantrel" "$XDG_DATA_HOME/Vantrel"
free_port() {
  python3 -c 'import socket, sys; s = socket.socket(socket.AF_INET, int(sys.argv[1])); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' "$1"
}

python3 "$here/videohub_unit.py" 16 >"$home/hub.log" &
hub_pid=$!
python3 "$here/trickle_ftp.py" >"$home/ftp.log" &
ftp_pid=$!
trap 'kill "$hub_pid" "$ftp_pid" 2>/dev/null || true; rm -rf "$home"' EXIT
for _ in $(seq 100); do [ -s "$home/hub.log" ] && [ -s "$home/ftp.log" ] && break; sleep 0.05; done
hub_port=$(head -n 1 "$home/hub.log")
ftp_port=$(head -n 1 "$home/ftp.log")
osc_port=$(free_port 2)
proxy_port=$(free_port 1)
cat >"$XDG_CONFIG_HOME/Vantrel/Vantrel.json" <<JSON
{"analyticsDisclosureVersion": 3, "oscEnabled": true, "oscPort": $osc_port,
 "peerFindable": true, "peerAsk": true}
JSON
# The offload comes first, so that its panel is the one shown and its engine runs. The deck's own
# port is closed, so the engine goes straight on to the destination's folder.
cat >"$XDG_DATA_HOME/Vantrel/connections.json" <<JSON
[{"id": "8D3F1B2A-4C5E-4F60-8A7B-9C0D1E2F3A4B", "name": "Offload", "vendor": "hyperDeckTransport",
  "host": "127.0.0.1", "transferUsername": "", "transferServerURL": "ftp://127.0.0.1:$ftp_port/dest",
  "transferSources": [{"id": "7C2E0D0A-1B2C-4D3E-8F90-A1B2C3D4E5F6", "name": "Deck A", "host": "127.0.0.1"}]},
 {"id": "6B1A3E7C-2D4F-4A8B-9C1D-0E2F3A4B5C6D", "name": "Main Router", "vendor": "blackmagicVideohub",
  "host": "127.0.0.1", "port": $hub_port,
  "panelProxy": {"enabled": true, "listenHost": "127.0.0.1", "listenPort": $proxy_port, "names": []}},
 {"id": "2E4C6A8B-1D3F-4B5A-9C7E-8F0A1B2C3D4E", "name": "Far Switcher", "vendor": "blackmagicATEM",
  "host": "switcher.never.invalid"},
 {"id": "3F5D7B9C-2E4A-4C6B-8D9F-9A1B2C3D4E5F", "name": "Far Deck", "vendor": "blackmagicHyperDeck",
  "host": "deck.never.invalid"}]
JSON

# The sanitizers' runtime would otherwise refuse to load after the preloaded library.
LD_PRELOAD=$hanging_lookup ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
  "$vantrel" >"$home/vantrel.log" 2>&1 &
pid=$!
trap 'kill "$pid" "$hub_pid" "$ftp_pid" 2>/dev/null || true; rm -rf "$home"' EXIT
# Two panels reach the router through the proxy, and stay connected. The services may take a while
# to come up (the sanitizer build, beside a full test run, has taken over 30 s): up to 120 s is
# waited for them, well inside the test's own time limit; the quit's own 5 s is what is judged.
python3 - "$proxy_port" >"$home/panels.log" 2>&1 <<'PY' &
import socket, sys, time
port = int(sys.argv[1])
panels = []
for _ in range(1200):
    try:
        panels.append(socket.create_connection(("127.0.0.1", port)))
        if len(panels) == 2:
            break
    except OSError:
        time.sleep(0.1)
for panel in panels:
    panel.recv(65536)
print("panels", len(panels), flush=True)
time.sleep(600)
PY
panels_pid=$!
trap 'kill "$pid" "$hub_pid" "$ftp_pid" "$panels_pid" 2>/dev/null || true; rm -rf "$home"' EXIT
for _ in $(seq 1200); do
  grep -q "panels 2" "$home/panels.log" && grep -q listing "$home/ftp.log" &&
    grep -q "hanging lookup: switcher.never.invalid" "$home/vantrel.log" &&
    grep -q "hanging lookup: deck.never.invalid" "$home/vantrel.log" && break
  sleep 0.1
done
for name in switcher deck; do
  grep -q "hanging lookup: $name.never.invalid" "$home/vantrel.log" ||
    { echo "the $name's name was never looked up" >&2; exit 1; }
done
grep -q "panels 2" "$home/panels.log" || { echo "the panels did not reach the router" >&2; exit 1; }
grep -q listing "$home/ftp.log" || { echo "no listing reached the destination" >&2; exit 1; }
python3 "$here/osc_flood.py" probe "$osc_port" 0.5 | grep -q "^[1-9]" || { echo "OSC did not answer" >&2; exit 1; }

start=$(date +%s%N)
kill -TERM "$pid"
status=0
while kill -0 "$pid" 2>/dev/null; do
  if (( ($(date +%s%N) - start) / 1000000 > 5000 )); then
    echo "vantrel was still running 5 s after SIGTERM" >&2
    kill -KILL "$pid"
    exit 1
  fi
  sleep 0.02
done
wait "$pid" || status=$?
echo "vantrel ended $(( ($(date +%s%N) - start) / 1000000 )) ms after SIGTERM with status $status"
if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$home/vantrel.log"; then
  grep -E -A20 "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$home/vantrel.log" | head -60 >&2
  exit 1
fi
exit "$status"
