# What the desktop shows of the program: the menu entry, the icon in the
# hicolor theme (drawn by tools/icon_art at build time) and the AppStream
# entry software centres read.

# Where the screenshots that the package-screenshots target renders are published.
set(VORTELIN_SCREENSHOT_URL "https://${VORTELIN_WEB_DOMAIN}/screenshots")

# The screenshots software centres show: the program's own --screenshot, each
# as FILE|CONTROL TO SHOW (empty: the window as it starts)|CAPTION. The first
# is the one shown first.
set(VORTELIN_SCREENSHOTS
  "buttons.png||A mouse's profiles and button assignments"
  "performance.png|advanced_Settings_Quoll|DPI levels with their colours, polling rate and pointer speed"
  "lighting.png|led_Settings_Quoll|Lighting effects of a mouse"
  "keyboard.png|KeyboardPage|A keyboard's keys, lighting and macros")

set(screenshot_elements "")
set(screenshot_list "")
set(screenshot_type " type=\"default\"")
foreach(entry ${VORTELIN_SCREENSHOTS})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 file)
  list(GET fields 1 show)
  list(GET fields 2 caption)
  string(APPEND screenshot_elements
    "    <screenshot${screenshot_type}>\n"
    "      <caption>${caption}</caption>\n"
    "      <image>${VORTELIN_SCREENSHOT_URL}/${file}</image>\n"
    "    </screenshot>\n")
  string(APPEND screenshot_list "${file}\t${show}\n")
  set(screenshot_type "")
endforeach()
set(VORTELIN_METAINFO_SCREENSHOTS "${screenshot_elements}")
# The same list for packaging/render-screenshots.sh, one "FILE<tab>CONTROL" a line.
set(VORTELIN_SCREENSHOT_LIST ${CMAKE_BINARY_DIR}/package/screenshots.txt)
file(CONFIGURE OUTPUT ${VORTELIN_SCREENSHOT_LIST} CONTENT "${screenshot_list}")

# Software centres offer the package when one of the udev rule's devices is
# plugged in (USB modalias: uppercase hexadecimal IDs).
set(VORTELIN_METAINFO_MODALIASES "")
foreach(id ${VORTELIN_DEVICE_IDS})
  string(REPLACE ":" ";" vid_pid ${id})
  list(GET vid_pid 0 vid)
  list(GET vid_pid 1 pid)
  string(APPEND VORTELIN_METAINFO_MODALIASES "    <modalias>usb:v${vid}p${pid}d*</modalias>\n")
endforeach()
get_property(vortelin_binaries GLOBAL PROPERTY VORTELIN_INSTALLED_PROGRAMS)
set(VORTELIN_METAINFO_BINARIES "")
foreach(binary ${vortelin_binaries})
  string(APPEND VORTELIN_METAINFO_BINARIES "    <binary>${binary}</binary>\n")
endforeach()
# The date of this version's release: the day it was built, or
# SOURCE_DATE_EPOCH's for a reproducible build.
string(TIMESTAMP VORTELIN_RELEASE_DATE "%Y-%m-%d" UTC)

set(VORTELIN_METAINFO_FILE ${CMAKE_BINARY_DIR}/package/${VORTELIN_APPSTREAM_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/vortelin.metainfo.xml.in ${VORTELIN_METAINFO_FILE} @ONLY)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/vortelin.desktop DESTINATION share/applications)
install(FILES ${VORTELIN_METAINFO_FILE} DESTINATION share/metainfo)
if(TARGET vortelin_icons)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons)
endif()

# The screenshots themselves, for publishing at VORTELIN_SCREENSHOT_URL:
#   cmake --build build --target package-screenshots   (into build/package/screenshots)
if(TARGET vhid-quoll AND TARGET vhid-corvix AND TARGET vhid-plenn)
  add_custom_target(package-screenshots
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/render-screenshots.sh $<TARGET_FILE:Vortelin>
            $<TARGET_FILE_DIR:vhid-quoll> ${VORTELIN_SCREENSHOT_LIST} ${CMAKE_BINARY_DIR}/package/screenshots
    COMMENT "Rendering the AppStream screenshots into ${CMAKE_BINARY_DIR}/package/screenshots"
    VERBATIM)
  add_dependencies(package-screenshots Vortelin vhid-quoll vhid-corvix vhid-plenn
    ${VORTELIN_DEVICE_LIBRARIES})
endif()
