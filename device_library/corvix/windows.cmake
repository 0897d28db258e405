# HalvaneIT_Corvix.dll and HalvaneIT_Corvix_Driver.dll for 32-bit Windows,
# built like HalvaneIT_Quoll.dll beside them: undecorated __stdcall exports
# from a module-definition file of each export list, the runtime linked in.
# Included from device_library/windows/CMakeLists.txt (QUOLL_LIBRARY_DIR set).

include(${QUOLL_LIBRARY_DIR}/corvix/sources.cmake)
list(TRANSFORM CORVIX_PORTABLE_SOURCES PREPEND ${QUOLL_LIBRARY_DIR}/)

function(corvix_windows_dll target exports_source names_file)
  file(STRINGS ${names_file} names)
  list(JOIN names "\n  " def_lines)
  set(def_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  file(CONFIGURE OUTPUT ${def_file} CONTENT "LIBRARY ${target}.dll\nEXPORTS\n  ${def_lines}\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${names_file})

  add_library(${target} SHARED
    ${QUOLL_LIBRARY_DIR}/corvix/${exports_source}
    ${CORVIX_PORTABLE_SOURCES}
    ${QUOLL_LIBRARY_DIR}/hid/windows_hid_backend.cpp
    ${def_file})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${target}
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_include_directories(${target} PRIVATE ${QUOLL_LIBRARY_DIR} ${QUOLL_LIBRARY_DIR}/include)
  target_compile_definitions(${target} PRIVATE
    WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE _WIN32_WINNT=0x0601)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_link_options(${target} PRIVATE
    -static -static-libgcc -static-libstdc++
    -Wl,--enable-stdcall-fixup
    -s)
  target_link_libraries(${target} PRIVATE hid setupapi)
endfunction()

corvix_windows_dll(HalvaneIT_Corvix corvix_exports.cpp
                   ${QUOLL_LIBRARY_DIR}/corvix/corvix_exports.txt)
corvix_windows_dll(HalvaneIT_Corvix_Driver corvix_driver_exports.cpp
                   ${QUOLL_LIBRARY_DIR}/corvix/corvix_driver_exports.txt)
