#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when
# any is missing. As root it runs apt-get itself; otherwise it prints the line.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev libudev-dev
  libglib2.0-dev gsettings-desktop-schemas
  clang libclang-rt-14-dev
  g++-mingw-w64-i686
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix googletest
  wine64
  xvfb xauth xdotool qt6-qpa-plugins fonts-noto-cjk fonts-thai-tlwg fonts-dejavu-core
  dbus dbus-bin at-spi2-core python3-pyatspi
  libxi-dev libxcb1-dev libevdev-dev
  dpkg-dev lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && $line" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
