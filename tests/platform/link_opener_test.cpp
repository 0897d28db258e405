#include "platform/link_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "test_support.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(LinkOpener, RefusesAnythingButWebLinks) {
    // The program does not exist, but the URLs are refused before it could matter; open must
    // return false for each one.
    const LinkOpener opener("/nonexistent/never-started");
    for (const char* url : {"", "http://", "file:///etc/passwd", "javascript:alert(1)",
                            "ftp://example.com", "mailto:a@example.com", "-http://x",
                            " http://x", "http://a b", "http://x\n--new-window",
                            "xhttp://example.com", "/usr/bin/evil"}) {
        EXPECT_FALSE(LinkOpener::isWebLink(url)) << url;
        EXPECT_FALSE(opener.open(url)) << url;
    }
    for (const char* url : {"http://example.com", "https://example.com/a?b=1&c=2#x",
                            "HTTPS://EXAMPLE.COM"})
        EXPECT_TRUE(LinkOpener::isWebLink(url)) << url;
}

TEST(LinkOpener, HandsTheUrlOverAsOneArgumentWithoutAShell) {
    test::TempFolder folder;
    const std::string script = folder / "opener";
    const std::string record = folder / "args";
    const std::string canary = folder / "canary";
    // The script writes its argument count and each argument to a temporary file, then renames it,
    // so the record appears complete or not at all.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " << record << ".tmp\nmv "
                          << record << ".tmp " << record << "\n";
    chmod(script.c_str(), 0700);

    // Shell substitutions and a pipe in the URL: if a shell ran them, the canary file would be
    // created.
    const std::string url = "https://example.com/?a=$(touch${IFS}" + canary + ");b=`id`&c=|x";
    ASSERT_TRUE(LinkOpener(script).open(url));
    // open returns before the script has finished, so this polls for up to 300 × 10 ms = 3 s.
    for (int i = 0; i < 300 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(10ms);

    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    // "1" followed by the URL means exactly one argument, byte for byte as given.
    EXPECT_EQ(text.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(canary));
}

TEST(LinkOpener, MissingProgramIsAFailure) {
    // A name without a slash must be looked up as a program, and finding none makes open return
    // false.
    EXPECT_FALSE(LinkOpener("vortelin-no-such-opener").open("https://example.com"));
}

}  // namespace
}  // namespace platform
