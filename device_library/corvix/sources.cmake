# Sources of the Corvix engine that build on every platform, relative to
# device_library/; each platform's build adds its HID backend.
set(CORVIX_PORTABLE_SOURCES
  corvix/corvix_device.cpp
  corvix/staged_image.cpp
  context/library_global.cpp
  context/library_thread.cpp
  context/notification_thread.cpp
  image/block_checksum.cpp
  protocol/command_protocol.cpp
  protocol/sleeper.cpp
  hid/hid_device_finder.cpp
  hid/default_backend.cpp
  hid/lock_wait.cpp
  transaction/device_transaction.cpp
)
