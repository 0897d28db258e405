/*
 * Splits the program's arguments into positional words and a map of options, then checks which
 * options a command accepts and turns option text into bounded numbers or colours.
 * parse_command_line clears its output and walks the arguments once. It recognises option names
 * only from the two fixed tables; a value option takes its value after '=' or from the next
 * argument. The three value parsers share parse_whole, which accepts a number only when from_chars
 * consumes the whole text, and each writes an error naming the value and its accepted range.
 */
#include "command_line.h"

#include <charconv>
#include <cstdio>

namespace quollctl {

namespace {

// Names here consume a value and names in kFlagOptions must not have one; any other name is
// refused by parse_command_line.
constexpr std::string_view kValueOptions[] = {"--vid",   "--pid",       "--level",
                                              "--speed", "--direction", "--record"};
constexpr std::string_view kFlagOptions[] = {"--json", "--force", "--help", "--version"};

bool takes_value(std::string_view name) {
    for (std::string_view o : kValueOptions) {
        if (o == name) {
            return true;
        }
    }
    return false;
}

bool is_flag(std::string_view name) {
    for (std::string_view o : kFlagOptions) {
        if (o == name) {
            return true;
        }
    }
    return false;
}

// from_chars stops at the first character it cannot use, so "12x" leaves ptr at 'x' and fails. A
// number too large for long long reports result_out_of_range. A leading '-' is accepted, but '+'
// and whitespace are not.
std::optional<long long> parse_whole(std::string_view text, int base) {
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::string> CommandLine::option(std::string_view name) const {
    const auto it = options.find(name);
    if (it == options.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool parse_command_line(const std::vector<std::string>& args, CommandLine& out,
                        std::string& error) {
    // Resetting first keeps words and options from an earlier call out of the result.
    out = CommandLine{};
    bool options_ended = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--", and for any argument such as "-" or "5", the text is kept as a word in
        // order.
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            out.words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        // "-h" is the only short form; storing it under "--help" lets has("--help") cover both
        // spellings.
        if (arg == "-h") {
            out.options["--help"] = "";
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // The split is at the first '=', so "--level=3" gives name "--level" and value "3", while
        // "--level==3" gives value "=3".
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (takes_value(name)) {
            if (!value) {
                if (i + 1 >= args.size()) {
                    error = "option " + name + " needs a value";
                    return false;
                }
                // The next argument is taken as it stands, so "--level --json" sets the level to
                // the text "--json".
                value = args[++i];
            }
            // A repeated option overwrites the earlier value, so the last one wins.
            out.options[name] = *value;
        } else if (is_flag(name) && !value) {
            out.options[name] = "";
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

bool only_options(const CommandLine& line, std::span<const std::string_view> allowed,
                  std::string& error) {
    for (const auto& [name, value] : line.options) {
        // The device IDs are accepted by every command whatever `allowed` holds.
        if (name == "--vid" || name == "--pid") {
            continue;
        }
        bool ok = false;
        for (std::string_view a : allowed) {
            ok = ok || a == name;
        }
        if (!ok) {
            error = "option " + name + " does not apply to this command";
            return false;
        }
    }
    return true;
}

std::optional<int> parse_decimal(std::string_view text, int min, int max, std::string_view what,
                                 std::string& error) {
    const auto value = parse_whole(text, 10);
    // The range is checked on the long long before narrowing, so "5000000000" is refused instead
    // of wrapping to some int.
    if (!value || *value < min || *value > max) {
        error = std::string(what) + " must be a whole number from " + std::to_string(min) + " to " +
                std::to_string(max) + ", not \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<int> parse_hex(std::string_view text, int max, std::string_view what,
                             std::string& error) {
    std::string_view digits = text;
    // The prefix is removed only when digits follow it. "0x" alone stays whole and fails because
    // parsing stops at 'x'.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
    }
    // from_chars accepts a minus sign; a byte or an ID never has one.
    const auto value = digits.starts_with('-') ? std::nullopt : parse_whole(digits, 16);
    // With a minus sign refused, no lower bound is needed. For example, "0x1F" with max 255
    // returns 31, and "100" returns 256, which is refused.
    if (!value || *value > max) {
        char range[16];
        // The maximum is printed in uppercase hex, so 255 shows as "FF"; 16 bytes hold any int in
        // this form.
        std::snprintf(range, sizeof range, "%X", max);
        error = std::string(what) + " must be hexadecimal from 0 to " + range + ", not \"" +
                std::string(text) + "\"";
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<uint32_t> parse_colour(std::string_view text, std::string& error) {
    std::string_view digits = text;
    if (digits.starts_with('#')) {
        digits.remove_prefix(1);
    }
    // Exactly six digits keep the value within 0xFFFFFF, for example "#FF8000" gives 0xFF8000. The
    // sign test stops text such as "-12345" from being parsed as a negative number.
    const auto value = digits.size() == 6 && !digits.starts_with('-') && !digits.starts_with('+')
                           ? parse_whole(digits, 16)
                           : std::nullopt;
    if (!value) {
        error = "colour must be six hexadecimal digits RRGGBB, not \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    return static_cast<uint32_t>(*value);
}

}  // namespace quollctl
