#include "platform/pointer_settings_store.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "platform/bounded_file.h"

namespace platform {

namespace {

std::optional<int> parseInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The file holds five short lines; far more than a hand-edited one needs,
// far less than what a link to a device or a stray large file would make us
// read. Anything larger is ignored as a whole.
constexpr std::size_t kMaxPointerFileBytes = 16 * 1024;

bool isLevel(int value) { return value >= kMinPointerLevel && value <= kMaxPointerLevel; }

// Generous enough for any wheel-lines slider; -1 is one screen.
bool isWheelLines(int value) { return value == -1 || (value >= 1 && value <= 100); }

}  // namespace

PointerSettingsStore::PointerSettingsStore(std::optional<std::string> file) : file_(std::move(file)) {}

std::optional<std::string> PointerSettingsStore::defaultFile() {
    return AppFolders::configFile("pointer.ini");
}

PointerLevels PointerSettingsStore::read() const {
    if (unsaved_ || !file_) return unsaved_.value_or(PointerLevels{});
    PointerLevels levels;
    // Not there, no regular file, too large: the defaults.
    const auto bytes = ReadSmallFile(*file_, kMaxPointerFileBytes);
    if (!bytes) return levels;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string_view key = line.substr(0, equals);
        const auto value = parseInt(line.substr(equals + 1));
        if (!value) continue;
        const bool flag = *value == 0 || *value == 1;
        if (key == "EnhancedPrecision" && flag) levels.enhancedPrecision = *value == 1;
        if (key == "OneScreen" && flag) levels.oneScreen = *value == 1;
        if (key == "SpeedLevel" && isLevel(*value)) levels.speedLevel = *value;
        if (key == "DoubleClickLevel" && isLevel(*value)) levels.doubleClickLevel = *value;
        if (key == "WheelLines" && isWheelLines(*value)) levels.wheelLines = *value;
    }
    return levels;
}

void PointerSettingsStore::apply(const PointerLevels& levels) {
    if (write(levels))
        unsaved_.reset();
    else
        unsaved_ = levels;
}

bool PointerSettingsStore::write(const PointerLevels& levels) {
    if (!file_) return false;
    const std::filesystem::path target(*file_);
    std::error_code error;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    std::ostringstream text;
    text << "[Pointer]\n"
         << "EnhancedPrecision=" << (levels.enhancedPrecision ? 1 : 0) << '\n'
         << "OneScreen=" << (levels.oneScreen ? 1 : 0) << '\n'
         << "SpeedLevel=" << levels.speedLevel << '\n'
         << "DoubleClickLevel=" << levels.doubleClickLevel << '\n'
         << "WheelLines=" << levels.wheelLines << '\n';
    const std::string bytes = text.str();
    std::string why;
    return WriteFileAtomically(
        *file_, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), why);
}

}  // namespace platform
