#!/usr/bin/env bash
# Builds the project and shows it working: a simulated Quoll mouse on a
# private virtual HID bus (its configuration kept under the user's data
# folder) and the desktop program configuring it. Without a display the
# program renders its main window to a screenshot instead.
#   tools/run.sh          a mouse of the classic layout
#   tools/run.sh --strip  a mouse with a light strip (its own saved configuration)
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
cmake --build build -j "$(nproc)" --target HalvaneIT_Quoll vhid-quoll quollctl Vortelin vortelin_default_images

data_dir=${XDG_DATA_HOME:-$HOME/.local/share}/vortelin
mkdir -p "$data_dir"
bus=$(mktemp -d "${TMPDIR:-/tmp}/vortelin-bus.XXXXXX")

# The simulated mouse reads its commands from a pipe we keep open.
fifo=$bus/control
mkfifo "$fifo"
image=$data_dir/demo-quoll.bin
[[ $layout == strip ]] && image=$data_dir/demo-quoll-strip.bin
build/bin/vhid-quoll --dir "$bus" --layout "$layout" --image "$image" \
  <"$fifo" >"$bus/mouse.log" 2>&1 &
mouse=$!
exec 3>"$fifo"
cleanup() {
  echo quit >&3 || true
  exec 3>&-
  wait "$mouse" 2>/dev/null || true
  rm -rf "$bus"
}
trap cleanup EXIT

for _ in $(seq 100); do
  grep -q '^ready$' "$bus/mouse.log" 2>/dev/null && break
  sleep 0.05
done

export VORTELIN_VHID_DIR=$bus
echo "Simulated Quoll mouse ($layout layout) on $bus (configuration kept in $image)"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  shot=${VORTELIN_SCREENSHOT:-$PWD/vortelin-screenshot.png}
  echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): writing a screenshot of the main window to $shot"
  QT_QPA_PLATFORM=offscreen build/bin/vortelin --screenshot "$shot" "${show[@]}"
  build/bin/quollctl show
else
  build/bin/vortelin
fi
