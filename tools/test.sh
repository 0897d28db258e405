#!/usr/bin/env bash
# Builds everything and runs every test: the main build first, then the
# device library and simulator tests again under ASan+UBSan and under TSan.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
start=$SECONDS
stamp() { echo "== $1 ($((SECONDS - start)) s)"; }
configure() {  # folder, extra flags...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

stamp "main build"
configure build
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The library's threads and buffers, checked by the sanitizers. Only the
# parts without the window kit are built here.
for sanitizer in address,undefined thread; do
  dir=build-${sanitizer%%,*}
  stamp "$sanitizer sanitizer build"
  configure "$dir" -DVORTELIN_BUILD_GUI=OFF -DVORTELIN_BUILD_BENCHMARKS=OFF \
    -DVORTELIN_SANITIZE="$sanitizer"
  cmake --build "$dir" -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L 'device|sim'
done
