#!/usr/bin/env bash
# Renders the screenshots of the AppStream entry with the program's own
# --screenshot, one simulated device of each family on a private bus, in
# English, without a display.
#   render-screenshots.sh PROGRAM SIMULATOR_DIR LIST OUT_DIR
# PROGRAM is the vortelin to run (from a build or an installed tree),
# SIMULATOR_DIR holds vhid-quoll, vhid-corvix and vhid-plenn, LIST has one
# "FILE<tab>CONTROL TO SHOW" a line (build/package/screenshots.txt).
set -euo pipefail
if [ $# -ne 4 ]; then
    echo "usage: $0 PROGRAM SIMULATOR_DIR LIST OUT_DIR" >&2
    exit 2
fi
program=$1 simulators=$2 list=$3 out=$4
skin=$(dirname "$(readlink -f "$program")")/res/Skin
mkdir -p "$out"

work=$(mktemp -d "${TMPDIR:-/tmp}/vortelin-screenshots.XXXXXX")
bus=$work/bus
mkdir -p "$bus"
source "$(dirname "$0")/simulated-devices.sh"
trap 'stop_devices; rm -rf "$work"' EXIT

# Fresh devices with their factory settings, in the program's order.
start_device plenn "$simulators/vhid-plenn" --image "$work/plenn.bin"
start_device corvix "$simulators/vhid-corvix" --image "$work/corvix.bin"
start_device corvix-driver "$simulators/vhid-corvix" --family driver --image "$work/driver.bin"
start_device quoll "$simulators/vhid-quoll" --image "$work/quoll.bin"
start_device tarsel "$simulators/vhid-quoll" --family tarsel --image "$work/tarsel.bin"
start_device vimbra "$simulators/vhid-quoll" --family vimbra --image "$work/vimbra.bin"

while IFS=$'\t' read -r file control; do
    [ -n "$file" ] || continue
    show=()
    [ -z "$control" ] || show=(--show "$control")
    # A settings folder of its own: no language or pointer settings of the
    # user's, and no other instance in the way.
    XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work \
    GSETTINGS_BACKEND=memory VORTELIN_VHID_DIR=$bus QT_QPA_PLATFORM=offscreen \
        "$program" --screenshot "$out/$file" --lang "$skin/Languages/English.xml" "${show[@]}" \
        2>"$work/program.log" || { cat "$work/program.log" >&2; exit 1; }
    echo "$out/$file"
done <"$list"
