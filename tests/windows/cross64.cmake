# Configures and builds the 64-bit Windows build of tests/windows/wine (the
# DLLs, the Windows platform services and their GoogleTest programs), once
# per test run; the programs then run under wine64 through wine_test_host.
# A missing cross compiler or GoogleTest source skips it with a line starting
# "SKIPPED:" (and the programs then skip too).
# Inputs: VORTELIN_ROOT, CROSS_BINARY_DIR, CROSS_GENERATOR, LAUNCHER (may be empty).

cmake_policy(VERSION 3.25)

find_program(cross_cxx x86_64-w64-mingw32-g++-posix)
if(NOT cross_cxx)
  message("SKIPPED: x86_64-w64-mingw32-g++-posix is not installed (Debian: g++-mingw-w64-x86-64-posix)")
  return()
endif()
if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  message("SKIPPED: the GoogleTest sources are not installed (Debian: googletest)")
  return()
endif()

set(launcher_args "")
if(LAUNCHER)
  set(launcher_args -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${VORTELIN_ROOT}/tests/windows/wine -B ${CROSS_BINARY_DIR}
          -G ${CROSS_GENERATOR} -DCMAKE_BUILD_TYPE=Release
          -DCMAKE_TOOLCHAIN_FILE=${VORTELIN_ROOT}/device_library/windows/x86_64-mingw-toolchain.cmake
          ${launcher_args}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring the 64-bit cross build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${CROSS_BINARY_DIR} --parallel 2
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the 64-bit cross build failed")
endif()
