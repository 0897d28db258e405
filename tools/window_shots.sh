#!/usr/bin/env bash
# Shows the main window on real X screens of common sizes and scales: for each
# screen (1366x768, 1920x1080) and scale (QT_SCALE_FACTOR 1, 1.25, 1.5, 2) it
# starts an Xvfb of that size, a simulated Quoll mouse and vortelin, waits for
# the start-up read to end, saves the whole screen to
# OUT/<width>x<height>-<percent>.png and checks that the window lies fully
# on the screen. Exit 1 when any window does not.
#   tools/window_shots.sh [BUILD_DIR [OUT_DIR]]
# SCREENS="1366x768" and SCALES="1.5 2" choose fewer.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=${2:-$build/window-shots}
bin=$build/bin
mkdir -p "$out"
work=$(mktemp -d)
bus=$work/bus
mkdir -p "$bus"
xvfb=
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    stop_devices
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../packaging/simulated-devices.sh"
start_device quoll "$bin/vhid-quoll" --image "$work/quoll.bin"

wait_for() {  # wait_for SECONDS COMMAND...
    local until=$((SECONDS + $1))
    shift
    while [ $SECONDS -lt $until ]; do "$@" && return 0; sleep 0.1; done
    return 1
}
no_progress_box() { ! xdotool search --onlyvisible --name '^ReadProgress$' >/dev/null 2>&1; }

status=0
number=$((90 + RANDOM % 100))
for screen in ${SCREENS:-1366x768 1920x1080}; do
    for scale in ${SCALES:-1 1.25 1.5 2}; do
        # A fresh display each time: the last one may still be shutting down.
        number=$((number + 1))
        display=:$number
        Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
        xvfb=$!
        export DISPLAY=$display
        wait_for 10 xdpyinfo -display "$display" >/dev/null 2>&1 || true
        XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work" \
        GSETTINGS_BACKEND=memory VORTELIN_VHID_DIR="$bus" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
            "$bin/vortelin" --lang "$bin/res/Skin/Languages/English.xml" >"$work/app.log" 2>&1 &
        app=$!
        window=
        wait_for 40 bash -c "xdotool search --onlyvisible --name '^Vortelin\$' >/dev/null 2>&1" &&
            window=$(xdotool search --onlyvisible --name '^Vortelin$' | head -1)
        percent=$(awk "BEGIN { printf \"%d\", $scale * 100 }")
        name=$screen-$percent
        if [ -z "$window" ] || ! wait_for 40 no_progress_box; then
            echo "$name: no main window after the start-up read" >&2
            tail -5 "$work/app.log" >&2
            status=1
        else
            sleep 0.5  # the first paint after the read (a picture, not a test)
            "$bin/screen-grab" "$out/$name.png" >/dev/null
            eval "$(xdotool getwindowgeometry --shell "$window")"
            sw=${screen%x*}
            sh=${screen#*x}
            where="window ${WIDTH}x${HEIGHT} at ${X},${Y} on ${screen}"
            if [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$sw" ] && [ $((Y + HEIGHT)) -le "$sh" ]; then
                echo "$name: $where, whole: $out/$name.png"
            else
                echo "$name: $where, NOT whole: $out/$name.png" >&2
                status=1
            fi
        fi
        kill "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
        app=
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
        xvfb=
    done
done
exit $status
