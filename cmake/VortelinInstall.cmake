# Install layout: a self-contained program folder plus the pieces the desktop
# needs.
#
#   <prefix>/lib/vortelin/        executables, device libraries, the default
#                                 configuration files, res -> the skins
#   <prefix>/share/vortelin/res/  res/Skin and res/VortelinSkin (images and
#                                 layouts are data, not code)
#   <prefix>/bin/quollctl         -> ../lib/vortelin/quollctl
#   <prefix>/bin/vortelinctl      -> ../lib/vortelin/vortelinctl
#   <prefix>/bin/vortelin         -> ../lib/vortelin/vortelin (with the GUI)
#   <prefix>/lib/udev/rules.d/70-vortelin.rules
#   <prefix>/share/applications/vortelin.desktop, share/icons/hicolor/...,
#   share/metainfo/, share/man/man1/
#   <prefix>/include/vortelin/, lib/<multiarch>/pkgconfig/: the device
#                                 libraries' C headers (component "dev")
#
# The programs load their device libraries from their own folder, so the
# folder is what must stay together; the links on PATH point into it.
# Everything belongs to the component "runtime" unless it says otherwise;
# cmake/VortelinPackage.cmake makes the Debian packages from these rules.

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME runtime)

# Where the project publishes itself: the AppStream ID is this domain
# reversed; the homepage, the screenshots and the packages' contact are on it.
set(VORTELIN_WEB_DOMAIN "vortelin.example.org" CACHE STRING
    "Domain of the project's web site (AppStream ID, homepage, screenshots, package contact)")
string(REPLACE "." ";" vortelin_domain_parts ${VORTELIN_WEB_DOMAIN})
list(REVERSE vortelin_domain_parts)
list(JOIN vortelin_domain_parts "." VORTELIN_APPSTREAM_ID)
set(VORTELIN_HOMEPAGE "https://${VORTELIN_WEB_DOMAIN}/")
set(VORTELIN_PROGRAM_DIR lib/vortelin)
set(VORTELIN_DEFAULT_IMAGE_LAYOUT "classic" CACHE STRING
    "Memory layout of the default configuration files (classic or strip)")
if(NOT DEFINED VORTELIN_QUOLL_VID)
  set(VORTELIN_QUOLL_VID "${VORTELIN_FAMILY_Quoll_VID}")
endif()
if(NOT DEFINED VORTELIN_QUOLL_PID)
  set(VORTELIN_QUOLL_PID "${VORTELIN_FAMILY_Quoll_PID}")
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
string(REGEX REPLACE "(\n# Quoll\n[^\n]*KERNELS==\"[?][?][?][?]:)${VORTELIN_FAMILY_Quoll_VID}:${VORTELIN_FAMILY_Quoll_PID}[.]"
       "\\1${vortelin_rule_ids}." vortelin_rule "${vortelin_rule}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/res/linux/70-vortelin.rules CONTENT "${vortelin_rule}")
# The devices the rule names, as VID:PID (uppercase, once each): the one list
# the package's udev scripts and its AppStream modaliases are made from.
string(REGEX MATCHALL "KERNELS==\"[?][?][?][?]:[0-9A-F]+:[0-9A-F]+[.]" vortelin_rule_matches "${vortelin_rule}")
set(VORTELIN_DEVICE_IDS "")
foreach(match ${vortelin_rule_matches})
  string(REGEX REPLACE "^KERNELS==\"[?]+:([0-9A-F]+:[0-9A-F]+)[.]$" "\\1" id "${match}")
  list(APPEND VORTELIN_DEVICE_IDS ${id})
endforeach()
list(REMOVE_DUPLICATES VORTELIN_DEVICE_IDS)

# --- links ---------------------------------------------------------------------
# Relative links, so that a staged install (DESTDIR) can be moved as a whole.
# vortelin_install_link(LINK TARGET): <prefix>/LINK -> TARGET.
function(vortelin_install_link link target)
  get_filename_component(folder ${link} DIRECTORY)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}\")
    # A folder of an older layout in its place goes; a link is not followed.
    if(IS_SYMLINK \"\${link}\" OR NOT IS_DIRECTORY \"\${link}\")
      file(REMOVE \"\${link}\")
    else()
      file(REMOVE_RECURSE \"\${link}\")
    endif()
    file(CREATE_LINK \"${target}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link} -> ${target}\")")
endfunction()

# --- manual pages ----------------------------------------------------------------
# Written in man(7) beside the code they describe (NAME.SECTION); installed
# compressed as the distribution keeps them.
find_program(VORTELIN_GZIP gzip)
function(vortelin_install_man_page source)
  get_filename_component(name ${source} NAME)
  string(REGEX REPLACE ".*[.]([1-9])$" "\\1" section ${name})
  set(compressed ${CMAKE_BINARY_DIR}/man/${name}.gz)
  # -n: no name or time stamp inside, so that the same page gives the same bytes.
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${VORTELIN_GZIP} -9nc ${PROJECT_SOURCE_DIR}/${source} > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Compressing the manual page ${name}")
  add_custom_target(man_${name} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION share/man/man${section})
endfunction()

# --- program folder ----------------------------------------------------------
# vortelin_install_program(TARGET NAME [MAN_PAGE]): the program TARGET in the
# program folder, NAME on PATH, its manual page (a path in the source tree).
# One line per program below; the package takes what they install.
function(vortelin_install_program target name)
  if(NOT TARGET ${target})
    return()
  endif()
  # Anything it links at run time lives in the same folder.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} RUNTIME DESTINATION ${VORTELIN_PROGRAM_DIR})
  vortelin_install_link(bin/${name} "../${VORTELIN_PROGRAM_DIR}/$<TARGET_FILE_NAME:${target}>")
  if(ARGC GREATER 2)
    vortelin_install_man_page(${ARGV2})
  endif()
  set_property(GLOBAL APPEND PROPERTY VORTELIN_INSTALLED_PROGRAMS ${name})
endfunction()

vortelin_install_program(Vortelin vortelin app/vortelin.1)
vortelin_install_program(quollctl quollctl tools/quollctl/quollctl.1)
vortelin_install_program(vortelinctl vortelinctl tools/vortelinctl/vortelinctl.1)

# The device libraries, and their C headers for programs of others.
set(VORTELIN_DEVICE_LIBRARIES "")
foreach(library HalvaneIT_Quoll HalvaneIT_Plenn HalvaneIT_Corvix HalvaneIT_Corvix_Driver
                HalvaneIT_Tarsel HalvaneIT_Vimbra)
  if(TARGET ${library})
    list(APPEND VORTELIN_DEVICE_LIBRARIES ${library})
  endif()
endforeach()
foreach(target ${VORTELIN_DEVICE_LIBRARIES})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
endforeach()
install(TARGETS ${VORTELIN_DEVICE_LIBRARIES}
  LIBRARY DESTINATION ${VORTELIN_PROGRAM_DIR}
  # Only the shared libraries are loaded at run time.
  ARCHIVE EXCLUDE_FROM_ALL)
include(${CMAKE_CURRENT_LIST_DIR}/VortelinDevelopment.cmake)

if(vortelin_default_images)
  install(FILES ${vortelin_default_images} DESTINATION ${VORTELIN_PROGRAM_DIR})
endif()
# res/Skin for the main window and the pages, res/VortelinSkin for the
# colour picker: data, so under share/, and found through a link where the
# programs look for them, beside themselves.
foreach(skin Skin VortelinSkin)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/res/${skin})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/${skin} DESTINATION share/vortelin/res)
  endif()
endforeach()
vortelin_install_link(${VORTELIN_PROGRAM_DIR}/res ../../share/vortelin/res)

# --- desktop integration ------------------------------------------------------
install(FILES ${CMAKE_BINARY_DIR}/res/linux/70-vortelin.rules DESTINATION lib/udev/rules.d)
# The menu entry, icon and software-centre entry start the desktop program,
# so they come only with it.
if(TARGET Vortelin)
  include(${CMAKE_CURRENT_LIST_DIR}/VortelinDesktopEntry.cmake)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/VortelinPackage.cmake)
