# Sources of the device libraries that build on every platform. Paths are
# relative to device_library/; each platform's build adds its HID backend.
# The Quoll, Tarsel and Vimbra libraries share the core and differ in their
# export files.
set(DEVICE_CORE_PORTABLE_SOURCES
  context/cached_region.cpp
  context/device_context.cpp
  context/image_settings.cpp
  context/key_data.cpp
  context/library_global.cpp
  context/library_thread.cpp
  context/notification_thread.cpp
  context/transfers.cpp
  image/block_checksum.cpp
  image/config_image.cpp
  image/macro_area.cpp
  protocol/command_protocol.cpp
  protocol/sleeper.cpp
  hid/hid_device_finder.cpp
  hid/default_backend.cpp
  hid/lock_wait.cpp
  transaction/device_transaction.cpp
)
set(QUOLL_PORTABLE_SOURCES exports.cpp ${DEVICE_CORE_PORTABLE_SOURCES})
set(TARSEL_EXPORT_SOURCES mirror/tarsel_exports.cpp)
set(VIMBRA_EXPORT_SOURCES mirror/vimbra_exports.cpp mirror/vimbra_settings.cpp)

# The HID layer and the command framing, portable part: every device library
# is built on them, each platform adding its HID backend.
set(DEVICE_TRANSPORT_PORTABLE_SOURCES
  hid/hid_device_finder.cpp
  hid/default_backend.cpp
  hid/lock_wait.cpp
  protocol/command_protocol.cpp
  protocol/sleeper.cpp
  transaction/device_transaction.cpp
)
