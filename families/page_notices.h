#pragma once
// Language keys of what the mouse pages tell the user about the mouse and
// its configuration files: the Quoll page's messages, shared by the family
// pages so that the same trouble reads the same everywhere.

#include "shell/configuration_repair.h"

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

// What a default file's write to a damaged mouse came to, from what went
// wrong (null: nothing): a file that is not a sound image is not tried again.
inline shell::ConfigurationRepair::Outcome RepairOutcome(const char* failed) {
    using Outcome = shell::ConfigurationRepair::Outcome;
    if (!failed) return Outcome::Written;
    const bool badFile = failed == kFileWrongSize || failed == kFileUnreadable || failed == kDefaultFileDamaged;
    return badFile ? Outcome::FileDamaged : Outcome::Failed;
}

}  // namespace families::notice
