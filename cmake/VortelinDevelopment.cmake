# The device libraries for programs of others: their C headers under
# include/vortelin and a pkg-config file per library (component "dev").
#   cc app.c $(pkg-config --cflags --libs HalvaneIT_Quoll)
# The libraries themselves stay in the program folder (component "runtime").

set(VORTELIN_DEV_HEADERS "")
foreach(library ${VORTELIN_DEVICE_LIBRARIES})
  list(APPEND VORTELIN_DEV_HEADERS ${PROJECT_SOURCE_DIR}/device_library/include/${library}.h)
endforeach()
# The two Corvix libraries share their types.
if(HalvaneIT_Corvix IN_LIST VORTELIN_DEVICE_LIBRARIES OR
   HalvaneIT_Corvix_Driver IN_LIST VORTELIN_DEVICE_LIBRARIES)
  list(APPEND VORTELIN_DEV_HEADERS ${PROJECT_SOURCE_DIR}/device_library/include/HalvaneIT_Corvix_Common.h)
endif()
install(FILES ${VORTELIN_DEV_HEADERS} DESTINATION include/vortelin COMPONENT dev)

# Architecture-dependent (the library folder of this machine), so in the
# multiarch folder where the compiler has one.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(vortelin_pkgconfig_dir lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig)
else()
  set(vortelin_pkgconfig_dir lib/pkgconfig)
endif()
set(vortelin_pc_description_HalvaneIT_Quoll "Configuration of mice with the Quoll controller over USB HID")
set(vortelin_pc_description_HalvaneIT_Tarsel "Configuration of mice with the Tarsel controller over USB HID")
set(vortelin_pc_description_HalvaneIT_Vimbra "Configuration of mice with the Vimbra controller over USB HID")
set(vortelin_pc_description_HalvaneIT_Corvix "Configuration of mice with the Corvix controller over USB HID")
set(vortelin_pc_description_HalvaneIT_Corvix_Driver "Configuration of mice with the Corvix driver controller over USB HID")
set(vortelin_pc_description_HalvaneIT_Plenn "Configuration of the Plenn keyboard over USB HID")
foreach(library ${VORTELIN_DEVICE_LIBRARIES})
  # Everything but the prefix now; the prefix once it is known, at install
  # time (a package installs under its own prefix, not the build's).
  set(prefix @prefix@)
  set(description ${vortelin_pc_description_${library}})
  set(template ${CMAKE_BINARY_DIR}/pkgconfig/${library}.pc.in)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/device-library.pc.in ${template} @ONLY)
  install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    set(pc \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${vortelin_pkgconfig_dir}/${library}.pc\")
    configure_file([[${template}]] \"\${pc}\" @ONLY)
    message(STATUS \"Installing: \${pc}\")"
    COMPONENT dev)
endforeach()
