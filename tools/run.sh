#!/usr/bin/env bash
# Builds the project and shows it working: one simulated device of each of
# the six families on a private virtual HID bus (their configurations kept
# under the user's data folder) and the desktop program configuring them.
# Without a display the program renders its main window to a screenshot
# instead.
#   tools/run.sh          the Quoll mouse of the classic layout
#   tools/run.sh --strip  a Quoll mouse with a light strip (its own saved configuration)
set -euo pipefail
cd "$(dirname "$0")/.."

layout=classic
show=()
case "${1:-}" in
  "") ;;
  --strip)
    layout=strip
    # Without a display the screenshot shows the light-strip editor.
    show=(--show led_Settings_Quoll)
    ;;
  *)
    echo "usage: $0 [--strip]" >&2
    exit 2
    ;;
esac
tools/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target Vortelin quollctl \
  HalvaneIT_Quoll HalvaneIT_Tarsel HalvaneIT_Vimbra HalvaneIT_Corvix HalvaneIT_Corvix_Driver \
  HalvaneIT_Plenn vhid-quoll vhid-corvix vhid-plenn \
  vortelin_default_images corvix_default_images plenn_default_data

data_dir=${XDG_DATA_HOME:-$HOME/.local/share}/vortelin
mkdir -p "$data_dir"
bus=$(mktemp -d "${TMPDIR:-/tmp}/vortelin-bus.XXXXXX")

# The devices' start and stop, shared with the packaging scripts.
source packaging/simulated-devices.sh
cleanup() {
  stop_devices
  rm -rf "$bus"
}
trap cleanup EXIT

image=$data_dir/demo-quoll.bin
[[ $layout == strip ]] && image=$data_dir/demo-quoll-strip.bin
start_device quoll build/bin/vhid-quoll --layout "$layout" --image "$image"
start_device tarsel build/bin/vhid-quoll --family tarsel --image "$data_dir/demo-tarsel.bin"
start_device vimbra build/bin/vhid-quoll --family vimbra --image "$data_dir/demo-vimbra.bin"
start_device corvix build/bin/vhid-corvix --image "$data_dir/demo-corvix.bin"
start_device corvix-driver build/bin/vhid-corvix --family driver --image "$data_dir/demo-corvix-driver.bin"
start_device plenn build/bin/vhid-plenn --image "$data_dir/demo-plenn.bin"

export VORTELIN_VHID_DIR=$bus
echo "Six simulated devices on $bus: a Quoll mouse ($layout layout), Tarsel, Vimbra, Corvix and Corvix driver mice and a Plenn keyboard (their configurations kept in $data_dir)"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  shot=${VORTELIN_SCREENSHOT:-$PWD/vortelin-screenshot.png}
  echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): writing a screenshot of the main window to $shot"
  QT_QPA_PLATFORM=offscreen build/bin/vortelin --screenshot "$shot" "${show[@]}"
  # One picture of each other device's page, chosen in the device list.
  mkdir -p build/screenshots
  for page in MousePageTarsel MousePageVimbra MousePageCorvix MousePageCorvixDriver KeyboardPage; do
    QT_QPA_PLATFORM=offscreen build/bin/vortelin --screenshot "build/screenshots/$page.png" \
      --show "$page" 2>/dev/null
  done
  echo "The other devices' pages: build/screenshots/"
  build/bin/quollctl show
else
  build/bin/vortelin
fi
