#!/usr/bin/env bash
# Runs the real share-mounting tests of a test program against smbd, inside a private network
# and mount namespace (loopback only) with a private D-Bus session, gvfs and runtime folder, so
# no share is seen or mounted outside. The share "clips" takes the user root with the password
# "pw" from a throwaway password database. Exits 77 (skipped) without root, namespaces, FUSE,
# smbd, gio or dbus-run-session. Usage: with-samba.sh TEST_PROGRAM
set -euo pipefail

skipped=77
program=$(realpath "$1")

skip() {
  echo "with-samba.sh: skipped, $1"
  exit $skipped
}

[ "$(id -u)" -eq 0 ] || skip "a network namespace and smbd need root"
[ -c /dev/fuse ] || skip "FUSE is missing (no /dev/fuse)"
for tool in smbd smbpasswd gio dbus-run-session unshare; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || skip "$tool is not installed"
done
unshare --net --mount true 2>/dev/null || skip "namespaces are not permitted here"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
work=$1
program=$2
mkdir -p "$work/share" "$work/private" "$work/lock" "$work/state" "$work/cache" "$work/run" "$work/xdg" "$work/home"
chmod 700 "$work/xdg"
ip link set lo up
cat > "$work/smb.conf" <<CONF
[global]
  interfaces = lo
  bind interfaces only = yes
  smb ports = 445
  private dir = $work/private
  lock directory = $work/lock
  state directory = $work/state
  cache directory = $work/cache
  pid directory = $work/run
  ncalrpc dir = $work/run/ncalrpc
  log file = $work/log.%m
  passdb backend = tdbsam:$work/private/passdb.tdb
  disable netbios = yes
  server role = standalone server
  load printers = no
  printcap name = /dev/null
[clips]
  path = $work/share
  read only = no
CONF
printf 'pw\npw\n' | smbpasswd -c "$work/smb.conf" -s -a root >/dev/null
/usr/sbin/smbd -F -s "$work/smb.conf" -d 0 >"$work/smbd.out" 2>&1 &
smbd=$!
trap 'kill $smbd 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  (echo >/dev/tcp/127.0.0.1/445) 2>/dev/null && break
  sleep 0.1
done
# A private home too: nothing the desktop services keep lands in the real one.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/xdg" VANTREL_SAMBA_SHARE_DIR="$work/share"
dbus-run-session -- "$program" --gtest_filter='SambaMount*'
INNER

unshare --net --mount --fork bash "$work/inner.sh" "$work" "$program"
