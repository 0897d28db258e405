# Cross-compiling for 64-bit Windows with the mingw-w64 compilers: the DLLs
# and test programs that run under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUOLL_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake)
