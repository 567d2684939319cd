#!/usr/bin/env bash
# What the largest deck listing makes the real application hold. The application runs on a virtual
# display in a network namespace of its own, where a deck's FTP server answers on the deck's own
# port 21 of 127.0.0.1 (largest_deck_ftp.py), with one offload device reading that deck. The deck
# lists nothing at first; once the application is idle with the offload's panel shown, the deck
# lists as largely as the listing's bounds allow, the operator presses Refresh and opens the deck's
# clips, and the application's anonymous resident memory (its heap and every other private page,
# from /proc) over the idle figure is read at its peak and once the listing has settled, for names
# as long as allowed and then for the most clips. Fails when the settled figure passes the
# application's budget for a listing. With "server", the clips land on an FTP server on port 2121
# of the namespace that answers every listing with a megabyte of new names (largest_deck_ftp.py
# megabyte) rather than in a folder, and the same budget holds. Needs root for the namespace;
# exits 77 (skipped) without it.
# Usage: deck-listing-memory.sh VANTREL SCREENSHOT_DIR [server]
set -euo pipefail

skipped=77
# The 32 MB a listing may hold (DeckListing::Limits heldBytes, which counts the engine's records of
# the clips), and twice 20 MB more: the text the engine publishes the clips in and the panel's rows
# read from it each hold every name and path once, 19 MB at the longest names the listing takes.
budget_kb=$(((32000000 + 2 * 20000000) / 1024))

if [ "${1:-}" != inside ] && [ "${1:-}" != display ]; then
  if [ "$(id -u)" -ne 0 ] || ! unshare --net true 2>/dev/null; then
    echo "deck-listing-memory.sh: skipped, a network namespace needs root"
    exit $skipped
  fi
  # Under the address sanitizer the resident memory also holds the sanitizer's shadow of the heap
  # and the freed blocks it keeps back: the budget is the release build's resident memory.
  # Read whole: a grep that stops at the first match leaves ldd writing to a closed pipe, and the
  # pipeline's failure would read as "not sanitized".
  if [[ "$(ldd "$1")" == *libasan* ]]; then
    echo "deck-listing-memory.sh: skipped, resident memory under the address sanitizer is not the budget's"
    exit $skipped
  fi
  vantrel=$(realpath "$1")
  mkdir -p "$2"
  shots=$(realpath "$2")
  here=$(cd "$(dirname "$0")" && pwd)
  source "$here/private-home.sh"
  unshare --net "$here/deck-listing-memory.sh" inside "$vantrel" "$shots" "$here" "$home" "${3:-folder}"
  exit
fi

stage=$1 vantrel=$2 shots=$3 here=$4 home=$5 landing=$6
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/runtime

if [ "$stage" = inside ]; then
  ip link set lo up
  mkdir -p "$XDG_CONFIG_HOME/Vantrel" "$XDG_DATA_HOME/Vantrel" "$home/media"
  echo '{"analyticsDisclosureVersion": 3}' >"$XDG_CONFIG_HOME/Vantrel/Vantrel.json"
  destination=$home/media
  if [ "$landing" = server ]; then
    destination=ftp://127.0.0.1:2121/media
    echo megabyte >"$home/server-mode"
    python3 "$here/largest_deck_ftp.py" "$home/server-mode" 2121 >"$home/server.log" &
    server=$!
  fi
  cat >"$XDG_DATA_HOME/Vantrel/connections.json" <<JSON
[{"id": "6B1A3E7C-2D4F-4A8B-9C1D-0E2F3A4B5C6D", "name": "Offload", "vendor": "hyperDeckTransport",
  "host": "127.0.0.1", "transferUsername": "", "transferServerURL": "$destination",
  "transferSources": [{"id": "7C2E0D0A-1B2C-4D3E-8F90-A1B2C3D4E5F6", "name": "Deck A", "host": "127.0.0.1"}]}]
JSON
  echo empty >"$home/mode"
  python3 "$here/largest_deck_ftp.py" "$home/mode" 21 >"$home/ftp.log" &
  deck=$!
  trap 'kill "$deck" ${server:-} 2>/dev/null || true' EXIT
  for _ in $(seq 100); do [ -s "$home/ftp.log" ] && break; sleep 0.05; done
  if [ "$landing" = server ]; then
    for _ in $(seq 100); do [ -s "$home/server.log" ] && break; sleep 0.05; done
  fi
  export QT_QPA_PLATFORM=xcb
  # The virtual display's number is looked for from VANTREL_XVFB_FROM on (xvfb-run's 99 by default).
  xvfb-run -a -n "${VANTREL_XVFB_FROM:-99}" -s "-screen 0 1400x900x24" "$here/deck-listing-memory.sh" display \
    "$vantrel" "$shots" "$here" "$home" "$landing"
  exit
fi

anon_kb() { awk '/^RssAnon:/ {print $2}' "/proc/$pid/status"; }
# Kilobytes of /proc as millions of bytes, as the budgets are stated.
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb * 1024 / 1e6 }'; }
# Waits until the deck has ended `count` conversations.
conversations() {
  for _ in $(seq 1200); do
    [ "$(grep -c '^quit' "$home/ftp.log")" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "the deck was not listed ($1 conversations expected):" >&2
  cat "$home/ftp.log" >&2
  return 1
}
peak=0
# Samples the anonymous resident memory for `seconds`, keeping its peak.
watch_for() {
  for _ in $(seq $(($1 * 10))); do
    now=$(anon_kb)
    [ "$now" -gt "$peak" ] && peak=$now
    sleep 0.1
  done
}
region() { import -window root -crop 760x300+300+360 "$1"; }
quit() {
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}

"$vantrel" >"$home/app.log" 2>&1 &
pid=$!
trap quit EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
if [ -z "$window" ]; then echo "vantrel showed no window" >&2; exit 1; fi
# The offload's panel is shown at start, the only device, and lists the empty deck.
conversations 1
sleep 3
idle=$(anon_kb)
failed=0
listed=1
for mode in names count; do
  echo "$mode" >"$home/mode"
  peak=$idle
  region "$home/before.png"
  # The panel's Refresh button, at the right of its run card.
  xdotool mousemove --window "$window" 1089 195 click 1
  listed=$((listed + 1))
  conversations $listed
  watch_for 2
  if [ "$mode" = names ]; then
    # The deck row's caret opens its clips.
    xdotool mousemove --window "$window" 363 304 click 1
  fi
  watch_for 5
  region "$home/after.png"
  if [ "$(compare -metric AE "$home/before.png" "$home/after.png" /dev/null 2>&1 || true)" = 0 ]; then
    echo "the deck's clips did not open in its panel" >&2
    exit 1
  fi
  held=$(anon_kb)
  import -window "$window" "$shots/deck-listing-$mode-$landing.png"
  echo "largest deck listing ($mode, landing in a $landing): $(mb $((held - idle))) MB held over idle ($(mb "$idle") MB)," \
    "$(mb $((peak - idle))) MB at the peak, budget $(mb "$budget_kb") MB"
  if [ $((held - idle)) -gt "$budget_kb" ]; then failed=1; fi
done
# The deck's folder on the server is read at each listing, for the clips already there.
if [ "$landing" = server ] && [ "$(grep -c '^listed .* /media/Deck A' "$home/server.log")" -lt 3 ]; then
  echo "the deck's folder on the server was not read at each listing:" >&2
  cat "$home/server.log" >&2
  failed=1
fi
exit $failed
