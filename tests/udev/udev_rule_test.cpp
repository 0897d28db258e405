// The udev rule gives the user access to the default device of every family
// the program knows, each in its own commented block.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/device_family.h"
#include "shell/family_device_ids.h"

namespace {

std::string read_text(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rule line of one family: right under the comment that names it.
std::string block_of(const std::string& rule, shell::DeviceFamily family) {
    const std::string heading = "\n# " + std::string(shell::familyName(family));
    size_t at = rule.find(heading + "\n");
    if (at == std::string::npos) at = rule.find(heading + " (");
    if (at == std::string::npos) return {};
    const size_t line = rule.find('\n', at + 1) + 1;
    return rule.substr(line, rule.find('\n', line) - line);
}

TEST(UdevRule, EveryFamilysIdsHaveTheirBlock) {
    // The rule as written, and the copy the build installs.
    for (const char* path : {SOURCE_RULE_FILE, BUILT_RULE_FILE}) {
        SCOPED_TRACE(path);
        const std::string rule = read_text(path);
        ASSERT_FALSE(rule.empty());
        for (shell::DeviceFamily family : shell::kDeviceFamilies) {
            const shell::DeviceIds ids = shell::FamilyDeviceIds::get(family);
            char expected[96];
            std::snprintf(expected, sizeof expected,
                          "SUBSYSTEM==\"hidraw\", KERNELS==\"????:%04X:%04X.*\", TAG+=\"uaccess\"",
                          ids.vid, ids.pid);
            EXPECT_EQ(block_of(rule, family), expected) << shell::familyName(family);
        }
        EXPECT_EQ(rule.find("MODE"), std::string::npos);  // never world-writable
    }
}

}  // namespace
