# Cross-compiling for 32-bit Windows with the mingw-w64 compilers of the
# posix threading model: std::thread and std::mutex need it.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUOLL_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake)
