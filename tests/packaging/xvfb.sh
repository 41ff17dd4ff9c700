# Sourced by the tests of this folder: a virtual X server of the test's own, on a free display,
# gone when the test ends. Needs $tmp; sets DISPLAY.
start_xvfb() {
    : > "$tmp/display"
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$tmp/display" ] && break
        sleep 0.1
    done
    [ -s "$tmp/display" ] || { echo "Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
    export DISPLAY=":$(tr -d '\n' < "$tmp/display")"
    export QT_QPA_PLATFORM=xcb
}

stop_xvfb() { [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true; }

# wait_for SECONDS COMMAND...: until the command succeeds; false when the time runs out.
wait_for() {
    local until=$(( SECONDS + $1 )); shift
    while [ "$SECONDS" -lt "$until" ]; do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# The colour of one pixel of a picture, as "r,g,b".
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
