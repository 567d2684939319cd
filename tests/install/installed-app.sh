#!/usr/bin/env bash
# `cmake --install` of this build, staged (DESTDIR) as a package build does: the desktop entry is
# valid and names a program and an icon that were installed, the icon is in the hicolor theme at
# every size it is shipped in, and the program that the entry's command finds starts on a display
# from outside the build and source trees, loads nothing from them, shows a window of the class
# the entry pairs windows by, and quits cleanly when asked.
# Usage: installed-app.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
if [ -z "${VANTREL_ON_XVFB:-}" ]; then
  VANTREL_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi
build=$(realpath "$1")
source_dir=$(realpath "$2")
source "$(dirname "$0")/../app/private-home.sh"
export QT_QPA_PLATFORM=xcb
fail() {
  echo "$*" >&2
  exit 1
}

stage=$home/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$home/install.log" || fail "$(cat "$home/install.log")"
root=$stage/usr
entry=$root/share/applications/vantrel.desktop
[ -f "$entry" ] || fail "No desktop entry was installed at $entry."
# Warnings and hints count too: a menu may drop an entry that only warns here.
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
key() { sed -n "s/^$1=//p" "$entry"; }

# The icon: the scalable SVG, and each bitmap exactly the size its folder names.
icon=$(key Icon)
hicolor=$root/share/icons/hicolor
head -c 256 "$hicolor/scalable/apps/$icon.svg" 2>/dev/null | grep -q '<svg' ||
  fail "The icon \"$icon\" is not installed as an SVG in $hicolor/scalable/apps."
bitmaps=0
for png in "$hicolor"/*x*/apps/"$icon.png"; do
  [ -f "$png" ] || continue
  size=$(basename "$(dirname "$(dirname "$png")")")
  # A PNG's width and height are the big-endian words at bytes 16 and 20 of its header.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$png is not a PNG."
  [ "${width}x${height}" = "$size" ] || fail "$png is ${width}x${height}, not $size."
  bitmaps=$((bitmaps + 1))
done
[ "$bitmaps" -gt 0 ] || fail "The icon \"$icon\" has no bitmap sizes in $hicolor."

# The entry's command, as the desktop runs it: the installed program ahead of any other.
command=$(key Exec)
program=$(PATH=$root/bin:/usr/bin:/bin command -v "${command%% *}") || fail "The entry's command \"$command\" is not installed."
[ "$program" = "$root/bin/vantrel" ] || fail "The entry's command runs $program, not the installed program."

cd "$home"
PATH=$root/bin:/usr/bin:/bin $command >"$home/run.log" 2>&1 &
pid=$!
stop() {
  kill -KILL "$pid" 2>/dev/null
  fail "$* Its output: $(cat "$home/run.log")"
}
wm_class=$(key StartupWMClass)
timeout 60 xdotool search --sync --onlyvisible --class "^$wm_class\$" >/dev/null ||
  stop "The installed program showed no window of the class \"$wm_class\"."
# Its window shows before its start-up ends; the start-up's last step is noted in its log.
for _ in $(seq 600); do
  grep -rqsF 'start-up: attach' "$XDG_DATA_HOME" && break
  kill -0 "$pid" 2>/dev/null || stop "The installed program ended during its start-up."
  sleep 0.1
done
grep -rqsF 'start-up: attach' "$XDG_DATA_HOME" || stop "The installed program did not finish its start-up."
[ "$(readlink "/proc/$pid/exe")" = "$program" ] || stop "The process is not the installed program."
if grep -qF -e "$build/" -e "$source_dir/" "/proc/$pid/maps"; then
  stop "The installed program loaded files from the build or source tree: $(grep -F -e "$build/" -e "$source_dir/" "/proc/$pid/maps")"
fi
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && stop "The installed program did not quit within 10 s of SIGTERM."
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "The installed program ended with status $status: $(cat "$home/run.log")"
