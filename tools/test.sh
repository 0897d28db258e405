#!/usr/bin/env bash
# Builds everything and runs every test: the main build first, then the
# device library and simulator tests again under ASan+UBSan and under TSan,
# with a part of the program's (see below).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
start=$SECONDS
stamp() { echo "== $1 ($((SECONDS - start)) s)"; }
# Line tables are all the test command's builds need debug information for
# (the sanitizers' stacks; the crash report names symbols from the symbol
# table): -g1 builds in a third less time than full -g.
configure() {  # folder, extra flags...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "$@" >/dev/null
}

stamp "main build"
configure build
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The library's threads and buffers, checked by the sanitizers, and with
# them the program (offscreen): under ASan+UBSan the kit's tests, its fuzz
# replay and layout-shot (layouts, language files, images), the platform
# services, and the shell's and the Quoll page's window tests with the program
# they start; under TSan the platform services (device notifications, single
# instance) and the shell's binding of the device libraries. The shell's
# window tests (workers, device changes) stay out of TSan for time: they need
# the window kit and the whole program built a third time. Qt is not
# instrumented: tools/sanitizers/ names what is provably Qt's.
suppressions=$PWD/tools/sanitizers
for sanitizer in address,undefined thread; do
  dir=build-${sanitizer%%,*}
  stamp "$sanitizer sanitizer build"
  configure "$dir" -DVORTELIN_BUILD_GUI=ON -DVORTELIN_BUILD_BENCHMARKS=OFF \
    -DVORTELIN_SANITIZE="$sanitizer"
  # The window over AT-SPI needs the whole program; the crash report's tests
  # raise fatal signals on purpose, which the sanitizers take for their own.
  skip='kit_atspi_main_window|CrashReport\..*'
  if [ "$sanitizer" = thread ]; then
    program=(platform_test pointer_settings_test x11_active_window_test device_api_test
      device_api_instance_test)
    labels='device|sim|platform'
    # The file dialogs are Qt's own, threads included (its file-information
    # thread races with itself as far as TSan can see); our wrapper has none.
    skip+='|DesktopFileDialogs\..*'
  else
    program=(kit_test kit_layout_fuzz layout-shot platform_test pointer_settings_test x11_active_window_test
      tests/shell/all tests/quoll_page/all)
    labels='device|sim|kit|platform|shell|quoll_page'
    # In a real X server, not offscreen: the main run has it.
    skip+='|quoll_page_real_window'
  fi
  cmake --build "$dir" -j "$jobs" --target tests/device_library/all tests/sim/all "${program[@]}"
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS=detect_leaks=1
  export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1"
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$suppressions/tsan.supp"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L "$labels" -E "^($skip)\$"
  if [ "$sanitizer" = thread ]; then
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" -R '^DeviceApi'
  fi
done
