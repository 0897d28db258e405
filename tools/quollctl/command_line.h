#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quollctl {

// Arguments split into words (command, sub-command, values, in order) and
// options. Options may come anywhere; "--name value" and "--name=value" are
// the same; "--" ends the options.
struct CommandLine {
    std::vector<std::string> words;
    std::map<std::string, std::string, std::less<>> options;

    bool has(std::string_view option) const { return options.find(option) != options.end(); }
    std::optional<std::string> option(std::string_view name) const;
};

// False with a message when an option is unknown or lacks its value.
bool parse_command_line(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// False with a message naming the first option given that is neither global
// (--vid, --pid) nor in `allowed`.
bool only_options(const CommandLine& line, std::span<const std::string_view> allowed,
                  std::string& error);
inline bool only_options(const CommandLine& line, std::initializer_list<std::string_view> allowed,
                         std::string& error) {
    return only_options(line, std::span<const std::string_view>(allowed.begin(), allowed.size()),
                        error);
}

// Value parsers: nullopt with a message that names `what` and the accepted
// range when the text is not a whole value in range.
std::optional<int> parse_decimal(std::string_view text, int min, int max, std::string_view what,
                                 std::string& error);
// Hexadecimal with or without 0x, as `show` prints bytes and IDs.
std::optional<int> parse_hex(std::string_view text, int max, std::string_view what,
                             std::string& error);
// RRGGBB, with or without a leading '#'.
std::optional<uint32_t> parse_colour(std::string_view text, std::string& error);

}  // namespace quollctl
