#!/usr/bin/env bash
# QSL as a display mode of XScreenSaver: started with the id of a window (as -window-id, and as
# -root with $XSCREENSAVER_WINDOW), it shows the slide show inside that window and ends when
# the window goes.
set -euo pipefail
qsl=$1 mkwindow=$2
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
cleanup() {
    [ -n "${qsl_pid:-}" ] && kill "$qsl_pid" 2>/dev/null || true
    [ -n "${win_pid:-}" ] && kill "$win_pid" 2>/dev/null || true
    stop_xvfb
    rm -rf "$tmp"
}
trap cleanup EXIT
. "$here/xvfb.sh"
start_xvfb

# A program folder of the test's own (QSL keeps QSL.ini beside itself), with one orange card.
mkdir -p "$tmp/prog" "$tmp/cards"
cp "$qsl" "$tmp/prog/QSL"
cp "$(dirname "$qsl")/DXCC.csv" "$(dirname "$qsl")/DXCC.ini" "$tmp/prog/"
convert -size 600x380 xc:'rgb(255,128,0)' "$tmp/cards/dl1abc.jpg"
printf '[Allgemein]\r\nEigenesCall=DL0XYZ\r\nQslPath=%s/cards/\r\n' "$tmp" > "$tmp/prog/QSL.ini"

shows_in_window() {  # the window's own magenta is covered by the show's bands and the card
    import -window "$1" "$tmp/shot.png" 2>/dev/null || return 1
    [ "$(pixel "$tmp/shot.png" 10 10)" = "54,154,204" ] || return 1   # the top band
    [ "$(pixel "$tmp/shot.png" 400 330)" != "255,0,255" ] || return 1
    local centre; centre=$(pixel "$tmp/shot.png" 400 330)
    local r=${centre%%,*}; [ "$r" -gt 200 ]                            # the orange card
}

for way in window-id xscreensaver-window; do
    coproc WIN { exec "$mkwindow" 2>/dev/null; }
    win_pid=$WIN_PID
    read -r -t 20 id <&"${WIN[0]}" || { echo "the test window did not come"; exit 1; }
    if [ "$way" = window-id ]; then
        "$tmp/prog/QSL" -window-id "$id" >"$tmp/qsl.log" 2>&1 & qsl_pid=$!
    else
        XSCREENSAVER_WINDOW=$(printf '0x%x' "$id") "$tmp/prog/QSL" -root >"$tmp/qsl.log" 2>&1 & qsl_pid=$!
    fi
    if ! wait_for 20 shows_in_window "$id"; then
        echo "$way: the show is not in window $id (pixels $(pixel "$tmp/shot.png" 10 10) / $(pixel "$tmp/shot.png" 400 330))"
        cat "$tmp/qsl.log"; ps -p "$qsl_pid" || true
        exit 1
    fi
    kill "$win_pid"; wait "$win_pid" 2>/dev/null || true; win_pid=
    if ! wait_for 20 bash -c "! kill -0 $qsl_pid 2>/dev/null"; then
        echo "$way: QSL stays after its window went"
        exit 1
    fi
    wait "$qsl_pid" 2>/dev/null || true; qsl_pid=
    echo "$way: the show was in the window and ended with it"
done
