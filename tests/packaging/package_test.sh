#!/usr/bin/env bash
# The Debian packages as a user gets them: built with CPack from this build,
# checked by lintian, desktop-file-validate and appstreamcli, unpacked into a
# temporary root and run from there with no build tree in reach (the
# simulated devices excepted): --version, quollctl show, the window's
# screenshots, the default configuration file written to a damaged mouse, and
# a C program built from the -dev package with pkg-config.
#   package_test.sh BUILD_DIR SOURCE_DIR CPACK VERSION
# Exit 77 (skipped) when a tool the check needs is not installed.
set -euo pipefail
build=$1 source=$2 cpack=$3 version=$4

missing=()
for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli cc pkg-config cmp; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: the package check needs ${missing[*]} (tools/install-deps.sh installs them)"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vortelin-package.XXXXXX")
bus=$work/bus
root=$work/root
mkdir -p "$bus" "$root"
source "$source/packaging/simulated-devices.sh"
trap 'stop_devices; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
timings=()
phase_start=$SECONDS
phase_done() {
    timings+=("$1 $((SECONDS - phase_start)) s")
    phase_start=$SECONDS
}

# --- build ------------------------------------------------------------------
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
debs=("$work/packages/vortelin_${version}-"*"_$arch.deb")
dev_debs=("$work/packages/vortelin-dev_${version}-"*"_$arch.deb")
[ -f "${debs[0]}" ] || fail "no vortelin_${version}-*_$arch.deb: $(ls "$work/packages")"
[ -f "${dev_debs[0]}" ] || fail "no vortelin-dev_${version}-*_$arch.deb"
deb=${debs[0]} dev_deb=${dev_debs[0]}
echo "built $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB), $(basename "$dev_deb")"
dpkg-deb -f "$dev_deb" Depends | grep -q "vortelin (= $(dpkg-deb -f "$deb" Version))" ||
    fail "vortelin-dev does not depend on this vortelin: $(dpkg-deb -f "$dev_deb" Depends)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libc6* && $depends == *libqt6gui6* ]] || fail "dependencies not computed: $depends"
phase_done cpack

# --- the distribution's checkers ---------------------------------------------------
# Errors and warnings fail; informational tags are shown. Overrides, each
# with its reason, are in packaging/debian/*.lintian-overrides.
lintian --fail-on error,warning --display-info "$deb" "$dev_deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian"; }
echo "lintian:"
sed 's/^/  /' "$work/lintian.log"
phase_done lintian

dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$dev_deb" "$root"
desktop-file-validate "$root/usr/share/applications/vortelin.desktop" || fail "desktop-file-validate"
metainfo=("$root/usr/share/metainfo/"*.metainfo.xml)
appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli validate"

# --- the layout ----------------------------------------------------------------
program_dir=$root/usr/lib/vortelin
for file in usr/bin/vortelin usr/bin/quollctl usr/bin/vortelinctl usr/lib/udev/rules.d/70-vortelin.rules \
    usr/share/man/man1/vortelin.1.gz usr/share/man/man1/quollctl.1.gz usr/share/man/man1/vortelinctl.1.gz \
    usr/share/icons/hicolor/scalable/apps/vortelin.svg \
    usr/share/doc/vortelin/copyright usr/share/doc/vortelin/changelog.Debian.gz \
    usr/share/doc/vortelin-dev/copyright usr/include/vortelin/HalvaneIT_Corvix_Common.h; do
    [ -e "$root/$file" ] || fail "the packages lack /$file"
done
for size in 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/vortelin.png
    # Width and height: big-endian words at bytes 16 and 20 of a PNG.
    [ "$(od -An -tx1 -j16 -N8 "$icon" 2>/dev/null | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] ||
        fail "$icon is not a ${size}x${size} PNG"
done
for library in Quoll Plenn Corvix Corvix_Driver Tarsel Vimbra; do
    [ -f "$program_dir/libHalvaneIT_$library.so" ] || fail "no libHalvaneIT_$library.so"
    [ -f "$root/usr/include/vortelin/HalvaneIT_$library.h" ] || fail "no HalvaneIT_$library.h"
done
# Every default file the build makes is in the program folder, unchanged.
defaults=0
for file in "$build"/bin/*_Cfg[1-3].bin "$build/bin/DefaultData_1.bin"; do
    cmp -s "$file" "$program_dir/$(basename "$file")" || fail "$(basename "$file") missing or different"
    defaults=$((defaults + 1))
done
[ "$defaults" -ge 16 ] || fail "only $defaults default files"

# The udev rule's devices are the ones the AppStream entry offers the package
# for and the ones the maintainer scripts refresh.
rule_ids=$(sed -n 's/.*KERNELS=="????:\([0-9A-F]*:[0-9A-F]*\)\.\*".*/\1/p' \
    "$root/usr/lib/udev/rules.d/70-vortelin.rules" | sort -u | xargs)
metainfo_ids=$(sed -n 's|.*<modalias>usb:v\([0-9A-F]*\)p\([0-9A-F]*\)d\*</modalias>.*|\1:\2|p' \
    "${metainfo[@]}" | sort -u | xargs)
[ -n "$rule_ids" ] && [ "$rule_ids" = "$metainfo_ids" ] ||
    fail "udev rule IDs '$rule_ids', AppStream modaliases '$metainfo_ids'"
dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
    [ -x "$work/control/$script" ] || fail "no executable $script"
    script_ids=$(sed -n 's/^device_ids="\(.*\)"$/\1/p' "$work/control/$script" | xargs -n1 | sort -u | xargs)
    [ "$script_ids" = "$rule_ids" ] || fail "$script refreshes '$script_ids', the rule names '$rule_ids'"
    sh -n "$work/control/$script" || fail "$script is no valid shell script"
done
# Where no udev daemon runs (as in a container), the scripts leave udev alone.
if [ ! -S /run/udev/control ]; then
    mkdir -p "$work/fake-bin"
    printf '#!/bin/sh\necho "$@" >>"%s"\n' "$work/udevadm.calls" >"$work/fake-bin/udevadm"
    chmod +x "$work/fake-bin/udevadm"
    PATH=$work/fake-bin:$PATH sh "$work/control/postinst" configure || fail "postinst configure"
    PATH=$work/fake-bin:$PATH sh "$work/control/postrm" remove || fail "postrm remove"
    [ ! -e "$work/udevadm.calls" ] || fail "udevadm called without udev: $(cat "$work/udevadm.calls")"
fi
phase_done "validators and layout"

# --- run from the unpacked tree ------------------------------------------------------
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work
export GSETTINGS_BACKEND=memory QT_QPA_PLATFORM=offscreen
[ "$("$root/usr/bin/vortelin" --version)" = "vortelin $version" ] || fail "vortelin --version"
[ "$("$root/usr/bin/quollctl" --version)" = "quollctl $version" ] || fail "quollctl --version"

# A mouse whose memory is damaged: the program puts the first default file
# from its own folder on it.
head -c 2048 /dev/zero >"$work/quoll.bin"
start_device quoll "$build/bin/vhid-quoll" --image "$work/quoll.bin"
VORTELIN_VHID_DIR=$bus "$root/usr/bin/vortelin" --screenshot "$work/window.png" 2>"$work/vortelin.log" ||
    { cat "$work/vortelin.log"; fail "vortelin --screenshot"; }
[ "$(head -c 8 "$work/window.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "the screenshot is no PNG"
cmp -s "$work/quoll.bin" "$program_dir/RHMZQuollBData_Cfg1.bin" ||
    fail "the damaged mouse did not get the installed RHMZQuollBData_Cfg1.bin"
# The mouse restarts after a whole image: wait until it is back on the bus.
for _ in $(seq 200); do
    [ -S "$bus/quoll.1.sock" ] && break
    sleep 0.05
done
VORTELIN_VHID_DIR=$bus "$root/usr/bin/quollctl" show >"$work/show.txt" ||
    { cat "$work/show.txt"; fail "quollctl show"; }
grep -q '^ *layout  *classic' "$work/show.txt" || { cat "$work/show.txt"; fail "quollctl show: no layout"; }

# A program of someone else's, built against the -dev package.
export PKG_CONFIG_SYSROOT_DIR=$root
export PKG_CONFIG_LIBDIR=$root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/pkgconfig
for library in Quoll Plenn Corvix Corvix_Driver Tarsel Vimbra; do
    pkg-config --exists "HalvaneIT_$library" || fail "no pkg-config file for HalvaneIT_$library"
done
# shellcheck disable=SC2046  # the flags are words
cc -std=c99 -Wall -Wextra -Werror -o "$work/client" "$source/tests/packaging/device_library_client.c" \
    $(pkg-config --cflags --libs HalvaneIT_Quoll) || fail "the -dev package does not build a client"
unset PKG_CONFIG_SYSROOT_DIR PKG_CONFIG_LIBDIR
client=$(LD_LIBRARY_PATH=$program_dir VORTELIN_VHID_DIR=$bus "$work/client") || fail "the client"
[[ $client == "layout 0 dpi-levels "[1-8] ]] || fail "the client read '$client'"
stop_devices
phase_done "programs from the unpacked tree"

# The AppStream screenshots, from the unpacked program.
"$source/packaging/render-screenshots.sh" "$root/usr/bin/vortelin" "$build/bin" \
    "$build/package/screenshots.txt" "$work/screenshots" >/dev/null || fail "render-screenshots.sh"
while IFS=$'\t' read -r file _; do
    [ -n "$file" ] || continue
    grep -q "<image>.*/$file</image>" "${metainfo[@]}" || fail "$file is not in the AppStream entry"
    [ "$(head -c 8 "$work/screenshots/$file" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
        fail "screenshot $file missing"
done <"$build/package/screenshots.txt"
phase_done screenshots

echo "times: ${timings[*]}"
