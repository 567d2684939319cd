#!/usr/bin/env bash
# Runs the Avahi integration tests of a test program against a real Avahi daemon, inside a
# private network namespace (a veth pair, nothing else) with its own system bus, so that no
# announcement leaves the namespace and none from outside gets in. Two services with TXT
# records are announced there. Needs root; exits 77 (skipped) when not root or when network
# namespaces are not permitted. Usage: with-avahi.sh TEST_PROGRAM
set -euo pipefail

skipped=77
program=$(realpath "$1")

if [ "$(id -u)" -ne 0 ]; then
  echo "with-avahi.sh: skipped, a network namespace needs root"
  exit $skipped
fi

ns="vantrel-avahi-$$"
work=$(mktemp -d)
bus="unix:path=$work/system_bus_socket"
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
  local pid
  for pid in "${pids[@]}"; do stop "$pid"; done
  if ip netns list | grep -qw "$ns"; then
    for pid in $(ip netns pids "$ns" 2>/dev/null); do stop "$pid"; done
    ip netns delete "$ns"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if ! ip netns add "$ns" 2>"$work/netns.log"; then
  echo "with-avahi.sh: skipped, network namespaces are not permitted: $(cat "$work/netns.log")"
  exit $skipped
fi

# Waits up to 10 s for a condition given as a command.
await() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  echo "with-avahi.sh: timed out waiting for: $*" >&2
  return 1
}

inside() {
  ip netns exec "$ns" env DBUS_SYSTEM_BUS_ADDRESS="$bus" "$@"
}

ip -n "$ns" link set lo up
ip -n "$ns" link add vt0 type veth peer name vt1
ip -n "$ns" addr add 10.231.7.1/24 dev vt0
ip -n "$ns" link set vt0 up
ip -n "$ns" link set vt1 up

cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>$bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="org.freedesktop.Avahi"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF

cat >"$work/avahi-daemon.conf" <<CONF
[server]
host-name=vantrel-test
domain-name=local
use-ipv4=yes
use-ipv6=no
allow-interfaces=vt0
enable-dbus=yes

[wide-area]
enable-wide-area=no

[publish]
publish-addresses=yes
publish-hinfo=no
publish-workstation=no
publish-domain=no
publish-aaaa-on-ipv4=no

[reflector]
enable-reflector=no
CONF

inside dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile >"$work/dbus.log" 2>&1 &
pids+=($!)
await test -S "$work/system_bus_socket"

# The daemon's pid file, socket and static services live at fixed paths; this namespace's own
# mount table gives it empty ones, so it neither meets another daemon's files nor announces
# this computer's static services.
mkdir -p "$work/run" "$work/services"
inside bash -c '
  set -e
  mount --bind "$1/run" /run
  mkdir -p /run/avahi-daemon
  [ ! -d /etc/avahi/services ] || mount --bind "$1/services" /etc/avahi/services
  [ ! -f /etc/avahi/hosts ] || mount --bind /dev/null /etc/avahi/hosts
  exec avahi-daemon -f "$1/avahi-daemon.conf" --no-drop-root --no-chroot --no-rlimits --no-proc-title
' avahi "$work" >"$work/avahi.log" 2>&1 &
pids+=($!)

avahi_on_bus() {
  dbus-send --bus="$bus" --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Avahi 2>/dev/null | grep -q true
}
if ! await avahi_on_bus; then
  cat "$work/avahi.log" >&2
  exit 1
fi

announce() {
  local log=$1; shift
  inside avahi-publish-service "$@" >"$work/$log" 2>&1 &
  pids+=($!)
}
announce hub.log "Studio Hub" _videohub._tcp 9990 \
  "name=Blackmagic Smart Videohub 12x12" "class=Videohub" "unique id=7C2E0D0A1B2C"
announce deck.log "Deck A" _hyperdeck_ctrl._tcp 9993 \
  "name=HyperDeck Studio HD Plus" "class=HyperDeck" "unique id=4A7F00C3D2E1"

if ! await grep -q "Established" "$work/hub.log" || ! await grep -q "Established" "$work/deck.log"; then
  cat "$work/avahi.log" "$work/hub.log" "$work/deck.log" >&2
  exit 1
fi

inside env VANTREL_TEST_AVAHI=1 "$program" --gtest_filter='AvahiIntegration.*' | tee "$work/test.log"
if grep -q '^\[  SKIPPED \]' "$work/test.log" || ! grep -q '^\[  PASSED  \] [1-9]' "$work/test.log"; then
  echo "with-avahi.sh: the Avahi tests did not all run and pass" >&2
  cat "$work/avahi.log" >&2
  exit 1
fi
