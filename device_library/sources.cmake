# Sources of the device libraries that build on every platform. Paths are
# relative to device_library/; each platform's build adds its HID backend.

# The HID layer, the command framing and the device transaction: every device
# library is built on them, compiled once per platform and linked into each.
set(DEVICE_TRANSPORT_PORTABLE_SOURCES
  hid/hid_device_finder.cpp
  hid/default_backend.cpp
  hid/lock_wait.cpp
  protocol/command_protocol.cpp
  protocol/sleeper.cpp
  transaction/device_transaction.cpp
)

# The Quoll protocol's device context and configuration image. The Quoll,
# Tarsel and Vimbra libraries share them and differ in their export files.
set(DEVICE_CONTEXT_PORTABLE_SOURCES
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
)
set(TARSEL_EXPORT_SOURCES mirror/tarsel_exports.cpp)
set(VIMBRA_EXPORT_SOURCES mirror/vimbra_exports.cpp mirror/vimbra_settings.cpp)
