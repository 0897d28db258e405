# Install layout: a self-contained program folder plus the pieces the desktop
# needs.
#
#   <prefix>/lib/vortelin/        executables, device libraries, the three
#                                 default configuration files, res/Skin,
#                                 res/VortelinSkin
#   <prefix>/bin/quollctl         -> ../lib/vortelin/quollctl
#   <prefix>/bin/vortelin         -> ../lib/vortelin/Vortelin (with the GUI)
#   <prefix>/lib/udev/rules.d/70-vortelin.rules
#   <prefix>/share/applications/vortelin.desktop, share/icons/.../vortelin.svg
#
# The programs load their device libraries from their own folder, so the
# folder is what must stay together; the links on PATH point into it.

set(VORTELIN_PROGRAM_DIR lib/vortelin)
set(VORTELIN_DEFAULT_IMAGE_LAYOUT "classic" CACHE STRING
    "Memory layout of the default configuration files (classic or strip)")
if(NOT DEFINED VORTELIN_QUOLL_VID)
  set(VORTELIN_QUOLL_VID "3151")
endif()
if(NOT DEFINED VORTELIN_QUOLL_PID)
  set(VORTELIN_QUOLL_PID "4010")
endif()

# --- default configuration files ----------------------------------------------
# Generated from readable settings at build time, beside the programs, where
# both the desktop program and an installed tree expect them.
set(vortelin_default_images "")
if(TARGET quoll-image-gen AND NOT TARGET vortelin_default_images)
  # Quoll's in the chosen layout; Tarsel and Vimbra controllers have one each.
  foreach(family_file quoll:RHMZQuollBData tarsel:RHMZTarselBData vimbra:RHMZVimbrixData)
    string(REPLACE ":" ";" family_file ${family_file})
    list(GET family_file 0 family)
    list(GET family_file 1 stem)
    set(layout_option "")
    if(family STREQUAL "quoll")
      set(layout_option --layout ${VORTELIN_DEFAULT_IMAGE_LAYOUT})
    endif()
    foreach(variant 1 2 3)
      set(image ${CMAKE_BINARY_DIR}/bin/${stem}_Cfg${variant}.bin)
      add_custom_command(OUTPUT ${image}
        COMMAND quoll-image-gen --family ${family} ${layout_option} --variant ${variant} ${image}
        DEPENDS quoll-image-gen
        COMMENT "Default ${family} configuration file ${variant}")
      list(APPEND vortelin_default_images ${image})
    endforeach()
  endforeach()
  add_custom_target(vortelin_default_images ALL DEPENDS ${vortelin_default_images})
endif()

# The keyboard's default file, from the simulated keyboard's factory settings.
if(TARGET vhid-plenn AND NOT TARGET plenn_default_data)
  set(plenn_default_data ${CMAKE_BINARY_DIR}/bin/DefaultData_1.bin)
  add_custom_command(OUTPUT ${plenn_default_data}
    COMMAND vhid-plenn --write-default ${plenn_default_data}
    DEPENDS vhid-plenn
    COMMENT "Keyboard default file")
  add_custom_target(plenn_default_data ALL DEPENDS ${plenn_default_data})
  install(FILES ${plenn_default_data} DESTINATION ${VORTELIN_PROGRAM_DIR})
endif()

# The two Corvix families' default files, written by their simulator from the
# same readable defaults it starts from.
if(TARGET vhid-corvix AND NOT TARGET corvix_default_images)
  set(corvix_default_images "")
  foreach(family corvix driver)
    foreach(variant 1 2 3)
      if(family STREQUAL "driver")
        set(image ${CMAKE_BINARY_DIR}/bin/Driver_RHMZCorvixData_Cfg${variant}.bin)
      else()
        set(image ${CMAKE_BINARY_DIR}/bin/RHMZCorvixData_Cfg${variant}.bin)
      endif()
      add_custom_command(OUTPUT ${image}
        COMMAND vhid-corvix --family ${family} --write-default ${variant} ${image}
        DEPENDS vhid-corvix
        COMMENT "Default ${family} configuration file ${variant}")
      list(APPEND corvix_default_images ${image})
    endforeach()
  endforeach()
  add_custom_target(corvix_default_images ALL DEPENDS ${corvix_default_images})
  install(FILES ${corvix_default_images} DESTINATION ${VORTELIN_PROGRAM_DIR})
endif()

# --- udev rule ----------------------------------------------------------------
# The rule in the source tree names the default IDs; a build for other Quoll
# IDs gets its own copy, in which only the Quoll block changes (Tarsel and
# Vimbra share the defaults, not the build's choice). The kernel names HID
# devices in uppercase hexadecimal.
file(READ ${PROJECT_SOURCE_DIR}/res/linux/70-vortelin.rules vortelin_rule)
string(TOUPPER "${VORTELIN_QUOLL_VID}:${VORTELIN_QUOLL_PID}" vortelin_rule_ids)
string(REGEX REPLACE "(\n# Quoll\n[^\n]*KERNELS==\"[?][?][?][?]:)3151:4010[.]"
       "\\1${vortelin_rule_ids}." vortelin_rule "${vortelin_rule}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/res/linux/70-vortelin.rules CONTENT "${vortelin_rule}")

# --- program folder -----------------------------------------------------------
set(vortelin_programs "")
foreach(program Vortelin quollctl)
  if(TARGET ${program})
    list(APPEND vortelin_programs ${program})
  endif()
endforeach()
set(vortelin_libraries "")
foreach(library HalvaneIT_Quoll HalvaneIT_Plenn HalvaneIT_Corvix HalvaneIT_Corvix_Driver
                HalvaneIT_Tarsel HalvaneIT_Vimbra)
  if(TARGET ${library})
    list(APPEND vortelin_libraries ${library})
  endif()
endforeach()

foreach(target ${vortelin_programs} ${vortelin_libraries})
  # Anything they link at run time lives in the same folder.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
endforeach()
install(TARGETS ${vortelin_programs} ${vortelin_libraries}
  RUNTIME DESTINATION ${VORTELIN_PROGRAM_DIR}
  LIBRARY DESTINATION ${VORTELIN_PROGRAM_DIR}
  # Only the shared libraries are loaded at run time.
  ARCHIVE EXCLUDE_FROM_ALL)
if(vortelin_default_images)
  install(FILES ${vortelin_default_images} DESTINATION ${VORTELIN_PROGRAM_DIR})
endif()
# res/Skin for the main window and the pages, res/VortelinSkin for the
# colour picker.
foreach(skin Skin VortelinSkin)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/res/${skin})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/${skin} DESTINATION ${VORTELIN_PROGRAM_DIR}/res)
  endif()
endforeach()

# --- links on PATH ------------------------------------------------------------
# Relative links, so that a staged install (DESTDIR) can be moved as a whole.
function(vortelin_install_link name target)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${name}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"../${VORTELIN_PROGRAM_DIR}/${target}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link} -> ../${VORTELIN_PROGRAM_DIR}/${target}\")")
endfunction()
if(TARGET quollctl)
  vortelin_install_link(quollctl quollctl)
endif()
if(TARGET Vortelin)
  vortelin_install_link(vortelin Vortelin)
endif()

# --- desktop integration ------------------------------------------------------
install(FILES ${CMAKE_BINARY_DIR}/res/linux/70-vortelin.rules DESTINATION lib/udev/rules.d)
# The menu entry starts the desktop program, so it comes only with it.
if(TARGET Vortelin)
  install(FILES ${PROJECT_SOURCE_DIR}/res/linux/vortelin.desktop DESTINATION share/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/res/linux/vortelin.svg DESTINATION share/icons/hicolor/scalable/apps)
endif()
