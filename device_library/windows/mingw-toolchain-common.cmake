# What both mingw-w64 toolchain files share; each sets CMAKE_SYSTEM_PROCESSOR
# and QUOLL_MINGW_PREFIX first. The compilers of the posix threading model:
# std::thread and std::mutex need it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${QUOLL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUOLL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUOLL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUOLL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
