# Cross-builds HalvaneIT_Quoll.dll, HalvaneIT_Tarsel.dll, HalvaneIT_Vimbra.dll
# and a probe program, then checks one thing:
#   CHECK=exports  each DLL's export table holds exactly the names of its
#                  export list, every one of them compiled as __stdcall, every imported
#                  DLL is one of the system's own, and the functions that keep
#                  the DLL loaded under its thread are imported;
#   CHECK=wine     the probe loads the DLL and calls it under wine.
# A missing cross compiler, or a wine that cannot run 32-bit programs, skips
# the check with a line starting "SKIPPED:".
# Inputs: VORTELIN_ROOT, CROSS_BINARY_DIR, CROSS_GENERATOR, CHECK.

cmake_policy(VERSION 3.25)

set(toolchain ${VORTELIN_ROOT}/device_library/windows/i686-mingw-toolchain.cmake)

find_program(cross_cxx i686-w64-mingw32-g++-posix)
if(NOT cross_cxx)
  message("SKIPPED: i686-w64-mingw32-g++-posix is not installed (Debian: g++-mingw-w64-i686-posix)")
  return()
endif()
find_program(cross_objdump i686-w64-mingw32-objdump)
find_program(cross_nm i686-w64-mingw32-nm)
if(NOT cross_objdump OR NOT cross_nm)
  message("SKIPPED: the mingw-w64 binutils are not installed (Debian: binutils-mingw-w64-i686)")
  return()
endif()

if(CHECK STREQUAL "wine")
  # Decided before building: without a working wine there is nothing to run.
  find_program(wine wine)
  if(NOT wine)
    message("SKIPPED: wine is not installed")
    return()
  endif()
  # Debian's wine falls back to its 64-bit loader when wine32 is missing and
  # says so unless WINEDEBUG silences it.
  unset(ENV{WINEDEBUG})
  execute_process(COMMAND ${wine} --version
    RESULT_VARIABLE wine_result OUTPUT_VARIABLE wine_output ERROR_VARIABLE wine_output
    TIMEOUT 60)
  if(NOT wine_result EQUAL 0 OR wine_output MATCHES "wine32 is missing")
    string(STRIP "${wine_output}" wine_output)
    message("SKIPPED: wine cannot run 32-bit programs here (wine32 missing or no 32-bit "
            "support in the kernel): ${wine_output}")
    return()
  endif()
endif()

# One configure and an incremental build per run.
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${VORTELIN_ROOT}/tests/windows/cross -B ${CROSS_BINARY_DIR}
          -G ${CROSS_GENERATOR} -DCMAKE_TOOLCHAIN_FILE=${toolchain}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring the cross build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${CROSS_BINARY_DIR} --parallel 2
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the cross build failed")
endif()

set(dll ${CROSS_BINARY_DIR}/bin/HalvaneIT_Quoll.dll)
set(probe ${CROSS_BINARY_DIR}/bin/quoll_dll_probe.exe)

function(check_exports dll exports_file exports_source)
  execute_process(COMMAND ${cross_objdump} -p ${dll}
    RESULT_VARIABLE result OUTPUT_VARIABLE dump)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump -p ${dll} failed")
  endif()

  include(${CMAKE_CURRENT_LIST_DIR}/family_dll_exports.cmake)
  dll_export_names("${dump}" exported)

  file(STRINGS ${exports_file} expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${exported})
  set(extra ${exported})
  list(REMOVE_ITEM extra ${expected})
  list(LENGTH exported exported_count)
  list(LENGTH expected expected_count)
  set(faults "")
  if(missing)
    string(APPEND faults "not exported: ${missing}\n")
  endif()
  if(extra)
    string(APPEND faults "exported but not in its export list: ${extra}\n")
  endif()
  if(NOT exported_count EQUAL expected_count)
    string(APPEND faults "${exported_count} names exported, ${expected_count} expected\n")
  endif()

  # The export table carries no calling convention, but the compiler marks
  # every __stdcall function with the size of its arguments: _Name@12.
  file(GLOB_RECURSE exports_object ${CROSS_BINARY_DIR}/quoll/*/${exports_source}.obj)
  if(NOT exports_object)
    string(APPEND faults "no ${exports_source}.obj in ${CROSS_BINARY_DIR}/quoll\n")
  else()
    execute_process(COMMAND ${cross_nm} -g --defined-only ${exports_object}
      OUTPUT_VARIABLE symbols)
    foreach(name IN LISTS expected)
      if(NOT symbols MATCHES " _${name}@[0-9]+\n")
        string(APPEND faults "${name} is not __stdcall\n")
      endif()
    endforeach()
  endif()

  # Imports: only the system's own DLLs; the C++ runtime, libgcc and the
  # threads library must be linked in.
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  set(imported "")
  foreach(line IN LISTS imports)
    string(SUBSTRING "${line}" 10 -1 name)
    string(TOLOWER "${name}" name)
    list(APPEND imported "${name}")
    if(NOT name MATCHES "^(hid|setupapi|kernel32|ole32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\\.dll$")
      string(APPEND faults "imports ${name}, which is not a system library it may use\n")
    endif()
  endforeach()
  foreach(needed hid.dll setupapi.dll kernel32.dll)
    if(NOT needed IN_LIST imported)
      string(APPEND faults "does not import ${needed}\n")
    endif()
  endforeach()

  # A host may unload the DLL while the notification thread runs: the thread
  # holds the DLL itself and drops it only as it exits. Programs take turns
  # on a device through a named mutex.
  foreach(function GetModuleHandleExW FreeLibraryAndExitThread CreateMutexW)
    if(NOT dump MATCHES "[ \t]${function}\n")
      string(APPEND faults "does not import ${function}\n")
    endif()
  endforeach()

  # The other families' DLLs: their names exactly, all __stdcall.
  check_family_dll_exports(${CROSS_BINARY_DIR}/bin/HalvaneIT_Plenn.dll
    ${VORTELIN_ROOT}/device_library/plenn/plenn_exports.txt
    "${CROSS_BINARY_DIR}/quoll/*/plenn_exports.cpp.obj" faults)
  foreach(stem corvix corvix_driver)
    string(REPLACE "corvix" "Corvix" family ${stem})
    string(REPLACE "_driver" "_Driver" family ${family})
    check_family_dll_exports(${CROSS_BINARY_DIR}/bin/HalvaneIT_${family}.dll
      ${VORTELIN_ROOT}/device_library/corvix/${stem}_exports.txt
      "${CROSS_BINARY_DIR}/quoll/*/${stem}_exports.cpp.obj" faults)
  endforeach()

  if(faults)
    set(all_faults "${all_faults}${dll}:\n${faults}" PARENT_SCOPE)
  endif()
  message("${dll}: ${exported_count} exports as listed; imports ${imported}")

endfunction()

if(CHECK STREQUAL "exports")
  set(all_faults "")
  check_exports(${dll} ${VORTELIN_ROOT}/device_library/quoll_exports.txt exports.cpp)
  foreach(family Tarsel Vimbra)
    string(TOLOWER ${family} family_lower)
    check_exports(${CROSS_BINARY_DIR}/bin/HalvaneIT_${family}.dll
      ${VORTELIN_ROOT}/device_library/mirror/${family_lower}_exports.txt ${family_lower}_exports.cpp)
  endforeach()
  if(all_faults)
    message(FATAL_ERROR "${all_faults}")
  endif()

elseif(CHECK STREQUAL "wine")
  # A prefix of our own, without the .NET and HTML engine installers that a
  # new prefix would otherwise offer.
  set(ENV{WINEPREFIX} ${CROSS_BINARY_DIR}/wineprefix)
  set(ENV{WINEARCH} win32)
  set(ENV{WINEDEBUG} -all)
  set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=d")
  execute_process(COMMAND ${wine} ${probe}
    WORKING_DIRECTORY ${CROSS_BINARY_DIR}/bin
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
    TIMEOUT 600)
  message("${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "quoll_dll_probe.exe under wine: ${result}")
  endif()

else()
  message(FATAL_ERROR "CHECK must be exports or wine, not '${CHECK}'")
endif()

