#!/usr/bin/env bash
# Runs the namespace tests of a test program in a private network namespace of their own: a
# veth pair whose one end holds this computer's address and two stand-in addresses, the other
# the panel's, so that broadcast discovery enquiries and their answers never leave the
# namespace. Needs root; exits 77 (skipped) when not root or when network namespaces are not
# permitted. The namespace ends with the program. Usage: with-netns.sh TEST_PROGRAM
set -euo pipefail

skipped=77
program=$(realpath "$1")

if [ "$(id -u)" -ne 0 ]; then
  echo "with-netns.sh: skipped, a network namespace needs root"
  exit $skipped
fi
if ! unshare --net true 2>/dev/null; then
  echo "with-netns.sh: skipped, network namespaces are not permitted"
  exit $skipped
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT

unshare --net bash -euo pipefail -c '
  ip link set lo up
  ip link add vt0 type veth peer name vt1
  ip addr add 10.231.8.1/24 dev vt0
  ip addr add 10.231.8.50/32 dev vt0
  ip addr add 10.231.8.51/32 dev vt0
  ip addr add 10.231.8.2/24 dev vt1
  ip link set vt0 up
  ip link set vt1 up
  # The panel broadcasts to 255.255.255.255 out of its own interface.
  ip route add default dev vt1
  exec env VANTREL_TEST_NETNS=1 "$1" --gtest_filter="*Namespace*"
' with-netns "$program" | tee "$log"
if grep -q "^\[  SKIPPED \]" "$log" || ! grep -q "^\[  PASSED  \] [1-9]" "$log"; then
  echo "with-netns.sh: the namespace tests did not all run and pass" >&2
  exit 1
fi
