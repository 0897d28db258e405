# Sources of the Corvix engine that build on every platform, relative to
# device_library/; each platform's build adds the HID layer and the command
# protocol (DEVICE_TRANSPORT_PORTABLE_SOURCES) and its HID backend.
set(CORVIX_ENGINE_PORTABLE_SOURCES
  corvix/corvix_device.cpp
  corvix/staged_image.cpp
  context/library_global.cpp
  context/library_thread.cpp
  context/notification_thread.cpp
  image/block_checksum.cpp
)
