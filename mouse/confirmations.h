#pragma once
// Language keys of the short confirmations every device page shows when a
// save, a load or an apply has gone through; failures keep their messages.

namespace mouse::confirmation {

inline constexpr const char* kSaved = "*611";
inline constexpr const char* kLoaded = "*612";
inline constexpr const char* kRestored = "*613";
inline constexpr const char* kApplied = "*614";
inline constexpr const char* kMacrosExported = "*617";
inline constexpr const char* kMacrosImported = "*618";

}  // namespace mouse::confirmation
