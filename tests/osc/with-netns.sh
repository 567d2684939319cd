#!/usr/bin/env bash
# Runs the OSC network-mode tests of a test program inside a private network namespace where
# this computer also has the addresses 10.231.9.1 and 10.231.9.2 (a veth pair, nothing else), so
# that datagrams come from addresses that are not loopback and none leave the namespace. Needs
# root; exits 77 (skipped) when not root or when network namespaces are not permitted.
# Usage: with-netns.sh TEST_PROGRAM
set -euo pipefail

skipped=77
program=$(realpath "$1")

if [ "$(id -u)" -ne 0 ]; then
  echo "with-netns.sh: skipped, a network namespace needs root"
  exit $skipped
fi

ns="vantrel-osc-$$"
log=$(mktemp)
cleanup() {
  if ip netns list | grep -qw "$ns"; then
    ip netns delete "$ns"
  fi
  rm -f "$log"
}
trap cleanup EXIT

if ! ip netns add "$ns" 2>"$log"; then
  echo "with-netns.sh: skipped, network namespaces are not permitted: $(cat "$log")"
  exit $skipped
fi

ip -n "$ns" link set lo up
ip -n "$ns" link add vo0 type veth peer name vo1
ip -n "$ns" addr add 10.231.9.1/24 dev vo0
ip -n "$ns" addr add 10.231.9.2/24 dev vo1
ip -n "$ns" link set vo0 up
ip -n "$ns" link set vo1 up

ip netns exec "$ns" env VANTREL_TEST_NETNS=1 "$program" --gtest_filter='NetworkModeTest.*'
