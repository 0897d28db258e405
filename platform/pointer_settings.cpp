#include "platform/pointer_settings.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

constexpr std::string_view kSection = "[Pointer]";

std::optional<int> parseInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

PointerSettings::PointerSettings(std::string file)
    : file_(file.empty() ? defaultFile() : std::move(file)) {}

std::string PointerSettings::defaultFile() {
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.config";
    }
    return base + "/vortelin/pointer.ini";
}

PointerValues PointerSettings::read() const {
    PointerValues values;
    std::ifstream in(file_);
    std::string line;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string_view key = std::string_view(line).substr(0, equals);
        const auto value = parseInt(std::string_view(line).substr(equals + 1));
        if (!value) continue;
        if (key == "Speed" && *value >= 1 && *value <= 20) values.speed = *value;
        if (key == "EnhancedPrecision" && (*value == 0 || *value == 1))
            values.enhancedPrecision = *value == 1;
        if (key == "DoubleClickTime" && *value > 0) values.doubleClickMs = *value;
        if (key == "WheelScrollLines" && (*value == -1 || *value > 0)) values.wheelLines = *value;
    }
    return values;
}

bool PointerSettings::write(const PointerValues& values) const {
    const std::filesystem::path target(file_);
    std::error_code error;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    const std::string temporary = file_ + ".new-" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << kSection << '\n'
            << "Speed=" << values.speed << '\n'
            << "EnhancedPrecision=" << (values.enhancedPrecision ? 1 : 0) << '\n'
            << "DoubleClickTime=" << values.doubleClickMs << '\n'
            << "WheelScrollLines=" << values.wheelLines << '\n';
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), file_.c_str()) == 0;
}

}  // namespace platform
