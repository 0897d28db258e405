#include "platform/language_setting.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <system_error>

#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "platform/bounded_file.h"

namespace platform {
namespace {

constexpr std::size_t kMaxNameBytes = 255;

// Only a name inside the skin's language folder is ever stored or used.
bool isPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

LanguageSetting::LanguageSetting(std::optional<std::string> file) : file_(std::move(file)) {}

std::optional<std::string> LanguageSetting::defaultFile() { return AppFolders::configFile("language"); }

std::optional<std::string> LanguageSetting::read() const {
    if (!file_) return std::nullopt;
    const auto bytes = ReadSmallFile(*file_, kMaxNameBytes + 2);
    if (!bytes) return std::nullopt;
    std::string name(bytes->begin(), bytes->end());
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (!isPlainFileName(name)) return std::nullopt;
    return name;
}

bool LanguageSetting::write(std::string_view languageFile) const {
    if (!file_ || !isPlainFileName(languageFile)) return false;
    std::error_code error;
    const std::filesystem::path target(*file_);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    const std::string text = std::string(languageFile) + '\n';
    std::string why;
    return WriteFileAtomically(*file_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                               why);
}

std::string LanguageSetting::systemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

}  // namespace platform
