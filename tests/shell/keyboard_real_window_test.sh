#!/usr/bin/env bash
# The program driven from the keyboard alone, as a user without a mouse would:
# a real X window (under xvfb-run), real key events through xdotool, no pointer
# at all. From the start it goes to Performance, raises DPI level 2 by a step,
# goes back to the buttons of profile 1, opens the second button's key
# assignment dialog, captures Ctrl+C by pressing it and confirms with OK, then
# checks the simulated mouse's memory - in fewer than 40 key presses.
#   keyboard_real_window_test.sh BIN_DIR
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
bus=$work/bus
mkdir "$bus"
app=
presses=0
source "$here/../../packaging/simulated-devices.sh"
finish() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    stop_devices
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "FAIL: $* (after $presses key presses)" >&2
    exit 1
}
mouse=$work/mouse.bin
start_device quoll "$bin/vhid-quoll" --image "$mouse" --restart-delay 50

wait_for() {  # wait_for DESCRIPTION COMMAND...: up to 20 s
    local what=$1
    shift
    for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done
    fail "$what"
}
byte() { od -An -tu1 -j "$1" -N1 "$mouse" | tr -d ' '; }

XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work" \
GSETTINGS_BACKEND=memory VORTELIN_VHID_DIR="$bus" QT_QPA_PLATFORM=xcb \
    "$bin/vortelin" --lang "$bin/res/Skin/Languages/English.xml" >"$work/app.log" 2>&1 &
app=$!

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }
idle() { ! has_window ReadProgress; }
wait_for "no Vortelin window" has_window Vortelin
window=$(window_named Vortelin)
wait_for "the start-up read did not end" idle
# The window system gives the new window the keyboard (no pointer involved).
xdotool windowfocus --sync "$window"

press() {  # press KEY...: each a key press the user makes
    xdotool key --clearmodifiers "$@"
    presses=$((presses + $#))
}

# Sections: macros, then Performance.
press ctrl+Next ctrl+Next
wait_for "the page is busy after choosing Performance" idle
# The section tabs after Performance (lighting, fire keys), then the number
# of levels, level 1's box, slider and colour, level 2's box and slider.
dpi2_before=$(( $(byte 44) >> 4 ))
press Tab Tab Tab Tab Tab Tab Tab Tab Right
dpi2_now() { [ $(( $(byte 44) >> 4 )) -eq $((dpi2_before + 1)) ]; }
wait_for "DPI level 2 did not go up a step from $dpi2_before" dpi2_now
wait_for "the page is busy after the DPI write" idle

# Profile 1 with its buttons; then the tabs after it (profiles 2 and 3 and
# the four sections), the first button's row and the second's, whose Enter
# opens the key assignment dialog.
press alt+1
wait_for "the page is busy after choosing profile 1" idle
press Tab Tab Tab Tab Tab Tab Tab Tab Return
wait_for "the key assignment dialog did not open" has_window KeyEdit_Quoll
dialog=$(window_named KeyEdit_Quoll)
xdotool windowfocus --sync "$dialog"
# Its close button, then the keyboard section; Ctrl+C pressed; back past the
# close button to OK, and Enter.
press Tab Tab space ctrl+c shift+Tab shift+Tab Return
key2() { [ "$(od -An -tx1 -j 196 -N4 "$mouse" | tr -d ' ')" = "02010006" ]; }
wait_for "button 2 does not hold Ctrl+C" key2
[ "$presses" -lt 40 ] || fail "$presses key presses, not fewer than 40"
echo "1 passed, 0 failed: from the keyboard alone, DPI level 2 up a step and Ctrl+C on button 2 in $presses key presses"
