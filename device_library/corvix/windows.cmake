# HalvaneIT_Corvix.dll and HalvaneIT_Corvix_Driver.dll for Windows,
# built like the other device DLLs beside them. Included from
# device_library/windows/CMakeLists.txt (QUOLL_LIBRARY_DIR and
# add_halvaneit_dll, windows_compile_settings and the windows_transport
# objects defined there). The engine is compiled once for both DLLs.

include(${QUOLL_LIBRARY_DIR}/corvix/sources.cmake)
list(TRANSFORM CORVIX_ENGINE_PORTABLE_SOURCES PREPEND ${QUOLL_LIBRARY_DIR}/)
add_library(corvix_windows_engine OBJECT ${CORVIX_ENGINE_PORTABLE_SOURCES})
windows_compile_settings(corvix_windows_engine)

foreach(family Corvix Corvix_Driver)
  string(TOLOWER ${family} stem)
  add_halvaneit_dll(HalvaneIT_${family} ${QUOLL_LIBRARY_DIR}/corvix/${stem}_exports.txt
    ${QUOLL_LIBRARY_DIR}/corvix/${stem}_exports.cpp
    $<TARGET_OBJECTS:corvix_windows_engine>
    $<TARGET_OBJECTS:windows_transport>)
endforeach()
