#!/usr/bin/env bash
# Runs two copies of the peer service against real Avahi: two network namespaces joined by a
# veth pair, each with its own system bus and Avahi daemon. One copy is findable and answers
# FETCH with Share, then Refuse; the other browses, fetches and asks who made a take. Needs
# root; exits 77 (skipped) when not root or when network namespaces are not permitted.
# Usage: two-copies.sh TEST_PROGRAM
set -euo pipefail

skipped=77
program=$(realpath "$1")

if [ "$(id -u)" -ne 0 ]; then
  echo "two-copies.sh: skipped, network namespaces need root"
  exit $skipped
fi

work=$(mktemp -d)
names=("vantrel-peer-a-$$" "vantrel-peer-b-$$")
addresses=(10.231.9.1 10.231.9.2)
pids=()

stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
}

cleanup() {
  local pid ns
  for pid in "${pids[@]}"; do stop "$pid"; done
  for ns in "${names[@]}"; do
    if ip netns list | grep -qw "$ns"; then
      for pid in $(ip netns pids "$ns" 2>/dev/null); do stop "$pid"; done
      ip netns delete "$ns"
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

for ns in "${names[@]}"; do
  if ! ip netns add "$ns" 2>"$work/netns.log"; then
    echo "two-copies.sh: skipped, network namespaces are not permitted: $(cat "$work/netns.log")"
    exit $skipped
  fi
  ip -n "$ns" link set lo up
done
ip link add vp0 netns "${names[0]}" type veth peer name vp1 netns "${names[1]}"
ip -n "${names[0]}" addr add "${addresses[0]}/24" dev vp0
ip -n "${names[1]}" addr add "${addresses[1]}/24" dev vp1
ip -n "${names[0]}" link set vp0 up
ip -n "${names[1]}" link set vp1 up

await() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  echo "two-copies.sh: timed out waiting for: $*" >&2
  return 1
}

# Starts a system bus and an Avahi daemon in one namespace: inside INDEX INTERFACE.
start_side() {
  local i=$1 interface=$2 dir="$work/side$1"
  mkdir -p "$dir/run" "$dir/services"
  cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="org.freedesktop.Avahi"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
  cat >"$dir/avahi-daemon.conf" <<CONF
[server]
host-name=vantrel-peer-$i
domain-name=local
use-ipv4=yes
use-ipv6=no
allow-interfaces=$interface
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
publish-domain=no
[reflector]
enable-reflector=no
CONF
  ip netns exec "${names[$i]}" dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile \
    >"$dir/dbus.log" 2>&1 &
  pids+=($!)
  await test -S "$dir/system_bus_socket"
  ip netns exec "${names[$i]}" env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/system_bus_socket" bash -c '
    set -e
    mount --bind "$1/run" /run
    mkdir -p /run/avahi-daemon
    [ ! -d /etc/avahi/services ] || mount --bind "$1/services" /etc/avahi/services
    [ ! -f /etc/avahi/hosts ] || mount --bind /dev/null /etc/avahi/hosts
    exec avahi-daemon -f "$1/avahi-daemon.conf" --no-drop-root --no-chroot --no-rlimits --no-proc-title
  ' avahi "$dir" >"$dir/avahi.log" 2>&1 &
  pids+=($!)
  on_bus() {
    dbus-send --bus="unix:path=$dir/system_bus_socket" --print-reply=literal --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Avahi 2>/dev/null |
      grep -q true
  }
  await on_bus || { cat "$dir/avahi.log" >&2; exit 1; }
}
start_side 0 vp0
start_side 1 vp1

run_side() {
  local i=$1; shift
  ip netns exec "${names[$i]}" env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/side$i/system_bus_socket" \
    QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/side$i" XDG_DATA_HOME="$work/side$i" "$@"
}

run_side 0 env VANTREL_PEER_ROLE=findable VANTREL_PEER_ANSWERS=share,refuse VANTREL_PEER_STOP="$work/stop" \
  "$program" --gtest_filter=TwoCopiesTest.Findable >"$work/findable.log" 2>&1 &
findable=$!
pids+=($findable)

# Checked apart from our own browser: both services are there, without a TXT record.
published() {
  local listing
  listing=$(run_side 1 avahi-browse -r -t -p "$1" 2>/dev/null | grep '^=' || true)
  [ -n "$listing" ] && ! grep -q '"[^"]' <<<"$(cut -d';' -f10- <<<"$listing")"
}
await published _vantrelsync._tcp
await published _vantrelwho._tcp

status=0
run_side 1 env VANTREL_PEER_ROLE=browsing VANTREL_PEER_ADDRESS="${addresses[0]}" \
  "$program" --gtest_filter=TwoCopiesTest.Browsing || status=$?
touch "$work/stop"
wait "$findable" || { cat "$work/findable.log"; status=1; }
exit $status
