# The Linux hidraw backend of the HID layer and the report descriptor parser it
# reads report lengths with. Paths are relative to device_library/. Other
# systems have no hidraw, so there the list stays empty.
set(HIDRAW_SOURCES)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(HIDRAW_SOURCES
    hid/report_descriptor.cpp
    hid/hidraw_system.cpp
    hid/hidraw_backend.cpp
  )
endif()
