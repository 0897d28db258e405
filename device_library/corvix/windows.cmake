# HalvaneIT_Corvix.dll and HalvaneIT_Corvix_Driver.dll for Windows,
# built like the other device DLLs beside them. Included from
# device_library/windows/CMakeLists.txt (QUOLL_LIBRARY_DIR and
# add_halvaneit_dll and WINDOWS_HID_SOURCES defined there).

include(${QUOLL_LIBRARY_DIR}/corvix/sources.cmake)
list(TRANSFORM CORVIX_PORTABLE_SOURCES PREPEND ${QUOLL_LIBRARY_DIR}/)

foreach(family Corvix Corvix_Driver)
  string(TOLOWER ${family} stem)
  add_halvaneit_dll(HalvaneIT_${family} ${QUOLL_LIBRARY_DIR}/corvix/${stem}_exports.txt
    ${QUOLL_LIBRARY_DIR}/corvix/${stem}_exports.cpp
    ${CORVIX_PORTABLE_SOURCES}
    ${WINDOWS_HID_SOURCES})
endforeach()
