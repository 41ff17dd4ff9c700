#!/usr/bin/env bash
# The Debian package as the ecosystem checks it, and as an operator runs it: built by CPack,
# passed by lintian, desktop-file-validate and appstreamcli, then unpacked into a folder and run
# with a home of its own: the operator's folder is made and seeded, a log is created and a QSO
# saved there, and nothing is written under the unpacked /usr.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
cleanup() {
    [ -n "${kivo_pid:-}" ] && kill "$kivo_pid" 2>/dev/null || true
    stop_xvfb
    rm -rf "$tmp"
}
trap cleanup EXIT
. "$here/xvfb.sh"

# Built into a folder of the test's own, so that a `make deb` beside it is not disturbed.
(cd "$build" && cpack -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; exit 1; }
deb=$(ls "$tmp"/pkg/kivo_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Depends Recommends

lintian --fail-on error --tag-display-limit 0 "$deb" | tee "$tmp/lintian.log"
echo "lintian: no error"

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/kivo.desktop"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/org.kivo.Kivo.metainfo.xml"
test -f "$root/usr/share/icons/hicolor/48x48/apps/kivo.png"
test -f "$root/usr/share/icons/hicolor/scalable/apps/kivo.svg"
test -f "$root/usr/share/doc/kivo/copyright"
test -f "$root/usr/share/man/man1/kivo.1.gz" && test -f "$root/usr/share/man/man1/kivo-qsl.1.gz"
test -f "$root/usr/share/xscreensaver/config/kivo-qsl.xml"
test -x "$root/usr/bin/kivo" && test -x "$root/usr/bin/kivo-qsl"
test -f "$root/usr/lib/kivo/libraccd32a.so"

# The unpacked tree runs as installed, with a home of its own.
touch "$tmp/before-run"
sleep 1
export HOME="$tmp/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
op="$HOME/.local/share/Kivo"
start_xvfb
"$root/usr/bin/kivo" >"$tmp/kivo.log" 2>&1 &
kivo_pid=$!
window() { xdotool search --onlyvisible --name '^Kivo' 2>/dev/null | head -1; }
has_window() { [ -n "$(window)" ]; }
wait_for 60 has_window || { echo "no Kivo window"; cat "$tmp/kivo.log"; exit 1; }

test -d "$op" || { echo "no operator's folder $op"; exit 1; }
[ "$(stat -c %a "$op")" = 700 ] || { echo "$op is not private: $(stat -c %a "$op")"; exit 1; }
for f in DXCC.csv DXCC.ini DOK.ini deutsch.lng english.lng Hilfe/index.htm welt.gif Maps/NOTICE.txt; do
    cmp -s "$root/usr/share/kivo/$f" "$op/$f" || { echo "$f not seeded"; exit 1; }
done
echo "the operator's folder is made (0700) and seeded"

# A new log through the log menu (the second of the menu bar) and one QSO typed into the mask.
w=$(window)
xdotool windowfocus --sync "$w"
sleep 0.5
. "$here/drive_kivo.sh"
wait_for 20 grep -q 'DL1ABC' "$op/Paket.log" || { echo "no QSO saved"; cat "$op/Paket.log"; exit 1; }
echo "a log was made and a QSO saved in the operator's folder"
kill "$kivo_pid"; wait "$kivo_pid" 2>/dev/null || true; kivo_pid=

written=$(find "$root" -newer "$tmp/before-run" -print)
[ -z "$written" ] || { echo "written under the unpacked tree:"; echo "$written"; exit 1; }
echo "nothing written under the unpacked tree"
