#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Vantrel needs.
# Idempotent: when everything is present it prints nothing and touches nothing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache mold git clang-format
  # libraries
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 qcoro-qt6-dev
  libsecret-1-dev libavahi-client-dev libxxhash-dev libicu-dev libcurl4-openssl-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the look: the application font, the icon theme, and a display server for trying the program
  fonts-dejavu-core adwaita-icon-theme xvfb
  # services the tests start on their own (keyring, D-Bus, Avahi) and their clients
  dbus dbus-daemon gnome-keyring libsecret-tools avahi-daemon avahi-utils iproute2 python3
  # the reference relay the panel-proxy benchmark measures against
  socat
  # the application under a virtual display, its screenshots, the update-feed fixtures and
  # the check that exported switcher macros are well-formed XML
  xauth xdotool imagemagick libxml2-utils
  # the check of the desktop entry that the install puts in place
  desktop-file-utils
  # the Canon panel's HTTP Digest peer in the panel driver tests
  lighttpd
  # the independent OSC client and receiver the OSC server tests drive it with
  liblo-tools
  # the clip offload's peers: FTP servers (one well-behaved, one scripted with faults), the
  # independent digest and download references, and an SMB share mounted through gio
  vsftpd python3-pyftpdlib xxhash curl samba gvfs-backends gvfs-fuse libglib2.0-bin fuse3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

# The tests start lighttpd, vsftpd and smbd on their own; the system-wide servers these packages
# enable are not wanted, so a fresh install of one leaves its services stopped.
declare -A services=([lighttpd]="lighttpd" [vsftpd]="vsftpd" [samba]="smbd nmbd")
if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
  for p in "${missing[@]}"; do
    for service in ${services[$p]:-}; do
      $sudo systemctl disable --now "$service" >/dev/null 2>&1 || true
    done
  done
fi
