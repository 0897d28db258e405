# Debian packages from the install rules (cpack -G DEB, or the test in
# tests/packaging):
#   vortelin      component "runtime": programs, device libraries, default
#                 files, skin, udev rule, desktop entry, icons, AppStream
#                 entry, manual pages
#   vortelin-dev  component "dev": the device libraries' C headers and
#                 pkg-config files
# Files only a Debian package carries (copyright, changelog, lintian
# overrides) are installed only when a component is asked for by name, as
# CPack does, not by a plain `cmake --install`.

set(VORTELIN_PACKAGE_MAINTAINER "Vortelin developers <packages@${VORTELIN_WEB_DOMAIN}>"
    CACHE STRING "Maintainer field of the Debian packages")
set(VORTELIN_DEBIAN_REVISION 1)
set(VORTELIN_DEBIAN_VERSION ${PROJECT_VERSION}-${VORTELIN_DEBIAN_REVISION})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortelin)
set(CPACK_PACKAGE_VENDOR "The Vortelin developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
# The links on PATH and the pkg-config files are written by install code that
# needs the final prefix (/usr), not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# lintian has no errors or warnings for these packages (the one warning that
# does not apply is overridden, with its reason, in packaging/debian/). Its
# informational tags stay: hardening-no-bindnow and
# hardening-no-fortify-functions (the build uses the project's own flags,
# not dpkg-buildflags) and binary-has-unneeded-section .comment (CPack's
# strip keeps the compiler's version note).

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VORTELIN_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE vortelin)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORTELIN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VORTELIN_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME vortelin)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
"configurator for RGB gaming mice and keyboards
Vortelin sets up gaming mice with the Quoll, Tarsel, Vimbra and Corvix
controllers and the Plenn keyboard over USB HID: profiles, DPI levels,
polling rate, lighting, button assignments, macros and configuration files.
It brings the desktop program vortelin, the command-line tool quollctl, the
six device libraries and a udev rule that gives the logged-in user access to
the devices.")
# Texts in these languages need their fonts.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS "fonts-noto-cjk, fonts-thai-tlwg")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME vortelin-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_DEV_DESCRIPTION
"Vortelin device libraries - development files
C headers and pkg-config files of the six device libraries of Vortelin
(HalvaneIT_Quoll, HalvaneIT_Tarsel, HalvaneIT_Vimbra, HalvaneIT_Corvix,
HalvaneIT_Corvix_Driver and HalvaneIT_Plenn), for programs of others that
configure these devices themselves.")

# --- maintainer scripts --------------------------------------------------------
# One script serves as postinst and postrm: it tells udev about the rule for
# the rule's own devices.
list(JOIN VORTELIN_DEVICE_IDS " " VORTELIN_UDEV_IDS)
set(vortelin_debian_dir ${CMAKE_BINARY_DIR}/package/debian)
foreach(script postinst postrm)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/udev-refresh.in
    ${vortelin_debian_dir}/${script} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  ${vortelin_debian_dir}/postinst ${vortelin_debian_dir}/postrm)

# --- what Debian wants in every package -------------------------------------------
# RFC 2822 date of the build, or SOURCE_DATE_EPOCH's for a reproducible one.
string(TIMESTAMP VORTELIN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in
  ${vortelin_debian_dir}/changelog.Debian @ONLY)
set(vortelin_changelog ${vortelin_debian_dir}/changelog.Debian.gz)
add_custom_command(OUTPUT ${vortelin_changelog}
  COMMAND ${VORTELIN_GZIP} -9nc ${vortelin_debian_dir}/changelog.Debian > ${vortelin_changelog}
  DEPENDS ${vortelin_debian_dir}/changelog.Debian
  COMMENT "Compressing the packages' changelog")
add_custom_target(vortelin_debian_changelog ALL DEPENDS ${vortelin_changelog})
foreach(component runtime dev)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${vortelin_changelog}
    DESTINATION share/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  set(overrides ${PROJECT_SOURCE_DIR}/packaging/debian/${package}.lintian-overrides)
  if(EXISTS ${overrides})
    install(FILES ${overrides} DESTINATION share/lintian/overrides RENAME ${package}
      COMPONENT ${component} EXCLUDE_FROM_ALL)
  endif()
endforeach()

include(CPack)
