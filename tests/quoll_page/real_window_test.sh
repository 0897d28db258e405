#!/usr/bin/env bash
# The program as a user meets it: a real X window (under xvfb-run), driven
# with real pointer and key events. Drags the slider of DPI level 3, picks the
# rainbow lighting effect and gives the fourth button Ctrl+C in the key
# assignment dialog, then checks the simulated mouse's memory.
#   real_window_test.sh BIN_DIR
set -euo pipefail
bin=$1
work=$(mktemp -d)
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${sim:-}" ] && kill "$sim" 2>/dev/null || true
    exec 3>&- 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The simulator runs while its standard input stays open.
mkfifo "$work/sim.in"
"$bin/vhid-quoll" --dir "$work/bus" --image "$work/mouse.bin" --restart-delay 50 \
    <"$work/sim.in" >"$work/sim.out" 2>&1 &
sim=$!
exec 3>"$work/sim.in"
mkdir -p "$work/bus"
for _ in $(seq 100); do grep -q ready "$work/sim.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$work/sim.out" || fail "vhid-quoll did not get ready"

byte() {  # byte N of the mouse's memory, decimal
    od -An -tu1 -j "$1" -N1 "$work/mouse.bin" | tr -d ' '
}
wait_for() {  # wait_for DESCRIPTION COMMAND...: up to 20 s
    local what=$1
    shift
    for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done
    fail "$what"
}

XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work" \
GSETTINGS_BACKEND=memory VORTELIN_VHID_DIR="$work/bus" QT_QPA_PLATFORM=xcb \
    "$bin/vortelin" --lang "$bin/res/Skin/Languages/English.xml" >"$work/app.out" 2>&1 &
app=$!

visible_window() {  # the id of the visible window titled $1, waiting up to 20 s
    local id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
window=$(visible_window Vortelin) || fail "no Vortelin window"
# The start-up read is over once its progress box has gone.
wait_for "the start-up read did not end" bash -c "! xdotool search --onlyvisible --name '^ReadProgress$' >/dev/null 2>&1"
sleep 0.5  # the first paint after the read

dpi3_before=$(( $(byte 45) & 15 ))
effect_before=$(byte 165)

click() {  # click X Y in window coordinates
    xdotool mousemove --window "$window" "$1" "$2" click 1
}
# Sections: Performance, then the slider of DPI level 3 dragged to its right end.
click 900 105
sleep 0.3
xdotool mousemove --window "$window" 455 363 mousedown 1 \
    mousemove --window "$window" 520 363 mousemove --window "$window" 600 363 mouseup 1
wait_for "DPI level 3 did not change (was $dpi3_before)" \
    bash -c "[ \$(( \$(od -An -tu1 -j 45 -N1 '$work/mouse.bin' | tr -d ' ') & 15 )) -eq 15 ]"

# Lighting, then the rainbow effect (mode 2 is stored as 0x83).
wait_for "the page did not come back after the DPI write" \
    bash -c "! xdotool search --onlyvisible --name '^ReadProgress$' >/dev/null 2>&1"
sleep 0.3
click 1042 105
sleep 0.3
click 342 298
wait_for "the lighting effect did not change (was $effect_before)" \
    bash -c "[ \$(od -An -tu1 -j 165 -N1 '$work/mouse.bin' | tr -d ' ') -eq 131 ]"

# Profile 1 with its buttons, then the fourth button's label: the key assignment dialog opens
# centred on the window, listening to the keyboard.
wait_for "the page did not come back after the lighting write" \
    bash -c "! xdotool search --onlyvisible --name '^ReadProgress$' >/dev/null 2>&1"
sleep 0.3
click 333 105
sleep 0.3
wait_for "the page did not come back after choosing profile 1" \
    bash -c "! xdotool search --onlyvisible --name '^ReadProgress$' >/dev/null 2>&1"
sleep 0.3
click 790 312
dialog=$(visible_window KeyEdit_Quoll) || fail "the key assignment dialog did not open"
sleep 0.3
# It opens on the button's mouse function: the keyboard section first. The
# Ctrl box gives the modifier; the held Ctrl key itself is not captured.
xdotool mousemove --window "$dialog" 110 111 click 1
sleep 0.2
xdotool mousemove --window "$dialog" 250 201 click 1
sleep 0.2
xdotool key --clearmodifiers ctrl+c
sleep 0.2
xdotool mousemove --window "$dialog" 585 463 click 1
key4() { [ "$(od -An -tx1 -j 204 -N4 "$work/mouse.bin" | tr -d ' ')" = "02010006" ]; }
wait_for "button 4 does not hold Ctrl+C ($(od -An -tx1 -j 204 -N4 "$work/mouse.bin"))" key4
echo "1 passed, 0 failed: real window drove DPI level 3 to step 15, the rainbow effect and Ctrl+C on button 4"
