#pragma once
// Language keys of what the mouse pages tell the user about the mouse and
// its configuration files: the Quoll page's messages, shared by the family
// pages so that the same trouble reads the same everywhere.

namespace families::notice {

inline constexpr const char* kNotOpened = "*081";
inline constexpr const char* kFileWrongSize = "*482";
inline constexpr const char* kFileUnreadable = "*483";
inline constexpr const char* kImageRefused = "*484";
inline constexpr const char* kFileNotWritten = "*486";
inline constexpr const char* kWriteFailed = "*490";
inline constexpr const char* kSaveReadFailed = "*491";
inline constexpr const char* kCommitKept = "*492";
inline constexpr const char* kDefaultFileDamaged = "*493";

}  // namespace families::notice
