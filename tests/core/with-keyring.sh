#!/usr/bin/env bash
# Runs the keyring tests of a test program against a real Secret Service: a private D-Bus
# session with gnome-keyring and a new, unlocked login keyring in a throw-away home. Then runs
# them once more with no Secret Service reachable at all. Works without a desktop session and
# as root. Usage: with-keyring.sh TEST_PROGRAM
set -euo pipefail

# Runs one group of tests and fails unless at least one ran and none was skipped.
run_group() {
  local state=$1 filter=$2 log=$3
  VANTREL_TEST_SECRET_SERVICE=$state "$program" --gtest_filter="$filter" | tee "$log"
  if grep -q '^\[  SKIPPED \]' "$log" || ! grep -q '^\[  PASSED  \] [1-9]' "$log"; then
    echo "with-keyring.sh: the tests $filter did not all run" >&2
    return 1
  fi
}

stop_daemon() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
}

# True once the keyring owns its bus name and has a default collection. The name is checked
# first, so that asking the service never makes the bus start another keyring of its own.
keyring_ready() {
  local owned collection
  owned=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null) || return 1
  [[ $owned == *true* ]] || return 1
  collection=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.secrets /org/freedesktop/secrets \
                 org.freedesktop.Secret.Service.ReadAlias string:default 2>/dev/null | tr -d ' ')
  [ -n "$collection" ] && [ "$collection" != "/" ]
}

if [ "${1:-}" = "--inside-session" ]; then
  program=$2
  # A login keyring is created only for a non-empty password; this one protects nothing.
  printf '%s' 'vantrel-test' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
  daemon=$!
  trap 'stop_daemon "$daemon"' EXIT
  for _ in $(seq 100); do
    keyring_ready && break
    sleep 0.1
  done
  if ! keyring_ready; then
    echo "with-keyring.sh: gnome-keyring-daemon did not provide an unlocked keyring" >&2
    exit 1
  fi
  run_group running 'SecretServiceIntegration.*' "$HOME/running.log"
  exit 0
fi

program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
       XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

dbus-run-session -- bash "$0" --inside-session "$program"

# A bus address where nothing listens: no Secret Service can be reached or started.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
run_group absent 'SecretServiceIntegrationAbsent.*' "$work/absent.log"
