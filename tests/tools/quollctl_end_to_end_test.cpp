// quollctl against vhid-quoll on a private virtual bus, as a user runs it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <thread>

#include "config_image_file.h"
#include "image/block_checksum.h"
#include "support/virtual_quoll.h"
#include "test_support.h"

namespace quollctl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Reseals an edited image so that the load checks accept it again. Each (address, size) pair is a
// checksummed block: the settings at 0-163, the state at 164-191, and three 49-byte key tables
// starting at 192, 241 and 290. An edit made without resealing is refused with a checksum message,
// which the damaged-image cases rely on.
std::vector<uint8_t> sealed(std::vector<uint8_t> image) {
    const std::pair<size_t, size_t> blocks[] = {
        {0, 164}, {164, 28}, {192, 49}, {241, 49}, {290, 49}};
    // The last block ends at byte 339, so the image must be at least that long for subspan to stay
    // inside it.
    for (const auto& [address, size] : blocks) {
        quoll::seal_block(std::span(image).subspan(address, size));
    }
    return image;
}

// A folder for files the test writes, removed afterwards.
class Scratch {
  public:
    // Gives a path for name inside the scratch folder; the file exists only once a test writes it.
    std::string path(const std::string& name) const { return folder_ / name; }

  private:
    platform::test::TempFolder folder_;
};

// The text output is matched by column-aligned substrings, so any change in padding breaks these
// checks.
TEST(QuollctlShow, PrintsTheWholeClassicConfiguration) {
    VirtualQuoll mouse;
    const RunResult text = quollctl(mouse, {"show"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    for (const char* part :
         {"layout        classic", "VID:PID       3151:4010", "product       \"Quoll Mouse\"",
          "DPI levels (6 in use, current 2)", "report rate   1000 Hz", "Key table 3",
          "   9  03 00 CD 00  Consumer control: Play/Pause", "Fire macros\n   1", "  10  p1"}) {
        EXPECT_THAT(text.out, HasSubstr(part));
    }
    EXPECT_THAT(text.out, Not(HasSubstr("Light strip")));

    // The JSON output is compact, with no spaces. vid 12625 and pid 16400 are 0x3151 and 0x4010 in
    // decimal, and Ctrl+C appears as the bytes [2,1,0,6].
    const RunResult json = quollctl(mouse, {"show", "--json"});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    for (const char* part :
         {"{\"layout\":\"classic\",\"vid\":12625,\"pid\":16400,", "\"profiles\":3",
          "\"dpi\":{\"count\":6,\"current\":2,\"levels\":[{\"step\":2,\"colour\":\"ff0000\"}",
          "\"report_rate\":{\"code\":3,\"hz\":1000}",
          "{\"bytes\":[2,1,0,6],\"meaning\":\"Key Ctrl+C\"}", "\"macros\":[]}"}) {
        EXPECT_THAT(json.out, HasSubstr(part));
    }
}

// The strip layout has two profiles and a "strip" object, and `list` reports the layout of the
// configuration collection.
TEST(QuollctlShow, StripLayoutHasTwoKeyTablesAndTheStrip) {
    VirtualQuoll mouse("strip");
    const RunResult json = quollctl(mouse, {"show", "--json"});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    EXPECT_THAT(json.out, HasSubstr("\"layout\":\"strip\""));
    EXPECT_THAT(json.out, HasSubstr("\"profiles\":2"));
    EXPECT_THAT(json.out, HasSubstr("\"strip\":{\"control\":{"));
    EXPECT_THAT(quollctl(mouse, {"show"}).out, HasSubstr("Light strip\n"));
    EXPECT_THAT(quollctl(mouse, {"list"}).out, HasSubstr("configuration  layout strip"));
}

// args are what follows "set" on the command line. after is matched as a substring, so it can
// reach across neighbouring fields.
struct SetCase {
    std::vector<std::string> args;
    const char* after;  // in `show --json` afterwards
};

class QuollctlSet : public ::testing::TestWithParam<SetCase> {};

// Each setting lands on the device, and the device still reads back intact:
// `show` would fail on a block whose checksum no longer matches.
TEST_P(QuollctlSet, ChangesTheDeviceAndLeavesItReadable) {
    VirtualQuoll mouse;
    const std::vector<uint8_t> before = mouse.image();
    std::vector<std::string> args{"set"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const RunResult set = quollctl(mouse, args);
    ASSERT_EQ(set.exit_code, 0) << set.err;
    // An empty standard error means the setting was applied without any warning.
    EXPECT_EQ(set.err, "");

    const RunResult show = quollctl(mouse, {"show", "--json"});
    ASSERT_EQ(show.exit_code, 0) << show.err;
    EXPECT_THAT(show.out, HasSubstr(GetParam().after));
    // A changed image shows that the setting was written, not just reported; a value equal to the
    // default would fail here.
    EXPECT_NE(mouse.image(), before);
}

// Each case pairs a setting with the JSON it must produce. dpi 9 at level 3 leaves level 2's step
// 4 alone. A colour may be set on level 8 although only 6 levels are in use. Key bytes are
// hexadecimal, so 1d becomes 29. 65535 is the largest fire-key time accepted.
INSTANTIATE_TEST_SUITE_P(
    Settings, QuollctlSet,
    ::testing::Values(
        SetCase{{"dpi-count", "4"}, "\"count\":4,\"current\":2,"},
        // A current level beyond the new count follows it down.
        SetCase{{"dpi-count", "1"}, "\"count\":1,\"current\":1,"},
        SetCase{{"dpi-level", "6"}, "\"count\":6,\"current\":6,"},
        SetCase{{"dpi", "9", "--level", "3"},
                "{\"step\":4,\"colour\":\"00ff00\"},{\"step\":9,\"colour\":\"0000ff\"}"},
        SetCase{{"dpi-color", "#123456", "--level", "8"}, "{\"step\":15,\"colour\":\"123456\"}]"},
        SetCase{{"lighting", "rainbow", "--speed", "6"},
                "\"effect\":2,\"speed\":6,\"direction\":1,"},
        SetCase{{"lighting", "5", "--direction", "0"}, "\"effect\":5,\"speed\":3,\"direction\":0,"},
        SetCase{{"led", "off"}, "\"leds_on\":false"}, SetCase{{"profile", "3"}, "\"profile\":3,"},
        SetCase{{"key", "3", "12", "02", "05", "00", "1d"},
                "{\"bytes\":[2,5,0,29],\"meaning\":\"Key Ctrl+Alt+Z\"}]]"},
        SetCase{{"fire-key", "3", "7", "65535"}, "{\"count\":7,\"time\":65535}]"}));

// Code 1 stands for 250 Hz, beside code 3 for the default 1000 Hz. `show` must succeed straight
// after, so set cannot return before the device is back.
TEST(QuollctlSet, ReportRateWaitsForTheRestartedDevice) {
    VirtualQuoll mouse;
    const RunResult set = quollctl(mouse, {"set", "report-rate", "250"});
    ASSERT_EQ(set.exit_code, 0) << set.err;
    const RunResult show = quollctl(mouse, {"show", "--json"});
    ASSERT_EQ(show.exit_code, 0) << show.err;
    EXPECT_THAT(show.out, HasSubstr("\"report_rate\":{\"code\":1,\"hz\":250}"));
}

struct Refusal {
    std::vector<std::string> args;
    const char* message;
};

// Bad input is refused with exit code 2 and a message, and nothing reaches
// the device: its persisted memory stays byte for byte the same.
TEST(QuollctlRefusals, ChangeNothingOnTheDevice) {
    // Each message is a substring of standard error. The messages for dpi-level 7 and macro delete
    // 1 depend on the default device having 6 DPI levels and no macros.
    const Refusal refusals[] = {
        {{}, "Usage: quollctl"},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"show", "--verbose"}, "unknown option --verbose"},
        {{"show", "extra"}, "show takes no arguments"},
        {{"save"}, "usage: quollctl save FILE"},
        {{"save", "x.bin", "--force"}, "--force does not apply"},
        {{"set"}, "set needs a setting"},
        {{"set", "volume", "3"}, "unknown setting \"volume\""},
        {{"set", "dpi", "16", "--level", "1"}, "DPI step must be a whole number from 0 to 15"},
        {{"set", "dpi", "3"}, "set dpi needs --level L"},
        {{"set", "dpi", "3", "--level", "9"}, "DPI level must be a whole number from 1 to 8"},
        {{"set", "dpi-count", "0"}, "from 1 to 8"},
        {{"set", "dpi-level", "7"}, "DPI level 7 is not in use: the device has 6 DPI levels"},
        {{"set", "dpi-color", "12345", "--level", "1"}, "RRGGBB"},
        {{"set", "report-rate", "300"}, "report rate must be 125, 250, 500 or 1000"},
        {{"set", "lighting", "7"}, "effect must be 0-6"},
        {{"set", "lighting", "sparkle"}, "effect must be"},
        {{"set", "lighting", "1", "--speed", "8"}, "speed must be a whole number from 0 to 7"},
        {{"set", "led", "dim"}, "led takes on or off"},
        {{"set", "led", "on", "--level", "2"}, "option --level does not apply"},
        {{"set", "profile", "4"}, "profile must be a whole number from 1 to 3"},
        {{"set", "key", "1", "13", "0", "0", "0", "0"}, "key must be a whole number from 1 to 12"},
        {{"set", "key", "4", "1", "0", "0", "0", "0"}, "key table must be"},
        {{"set", "key", "1", "1", "100", "0", "0", "0"},
         "byte B0 must be hexadecimal from 0 to FF"},
        {{"set", "key", "1", "1", "0", "0", "0"}, "usage: quollctl set key"},
        {{"set", "fire-key", "4", "1", "1"}, "fire-key entry must be"},
        {{"set", "fire-key", "1", "256", "1"}, "count must be"},
        {{"set", "fire-key", "1", "1", "65536"}, "time must be"},
        {{"--vid", "10000", "show"}, "VID must be hexadecimal from 0 to FFFF"},
        {{"load", "/nonexistent/x.bin"}, "cannot read /nonexistent/x.bin"},
        {{"macro"}, "usage: quollctl macro"},
        {{"macro", "delete", "1"}, "the device holds 0 macros"},
        {{"macro", "delete", "0"}, "macro index must be"},
    };
    VirtualQuoll mouse;
    const std::vector<uint8_t> before = mouse.image();
    // All refusals run against one device and the image is compared once at the end, so any
    // refusal that wrote something would show up there.
    for (const Refusal& r : refusals) {
        const RunResult result = quollctl(mouse, r.args);
        const std::string command = ::testing::PrintToString(r.args);
        // Exit code 2 marks bad input, as against 1 for a device that is absent or cannot be read.
        EXPECT_EQ(result.exit_code, 2) << command << "\n" << result.err;
        EXPECT_THAT(result.err, HasSubstr(r.message)) << command;
        EXPECT_EQ(result.out, "") << command;
    }
    EXPECT_EQ(mouse.image(), before);
}

// With only two profiles and two key tables on the strip layout, 3 is out of range for both a
// profile and a key table.
TEST(QuollctlRefusals, StripLayoutHasNoThirdProfile) {
    VirtualQuoll mouse("strip");
    const std::vector<uint8_t> before = mouse.image();
    for (const Refusal& r :
         {Refusal{{"set", "profile", "3"}, "this device has 2 profiles"},
          Refusal{{"set", "key", "3", "1", "1", "1", "0", "0"}, "this device has 2 key tables"}}) {
        const RunResult result = quollctl(mouse, r.args);
        EXPECT_EQ(result.exit_code, 2) << result.err;
        EXPECT_THAT(result.err, HasSubstr(r.message));
    }
    EXPECT_EQ(mouse.image(), before);
}

// Every command that needs the mouse, save and watch included, gives exit code 1 and names the
// VID:PID it looked for.
TEST(QuollctlDeviceErrors, NoDeviceIsExitCodeOne) {
    Scratch files;
    write_file(files.path("keep.bin"), {1, 2, 3});
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"show"},
                                               {"set", "led", "on"},
                                               {"macro", "list"},
                                               {"save", files.path("keep.bin")},
                                               {"watch"}}) {
        const RunResult result = quollctl_without_device(args);
        EXPECT_EQ(result.exit_code, 1) << ::testing::PrintToString(args);
        EXPECT_THAT(result.err, HasSubstr("no Quoll device 3151:4010 on the virtual bus"));
    }
    // A failed save leaves the file it would have replaced alone.
    EXPECT_EQ(read_file(files.path("keep.bin")), (std::vector<uint8_t>{1, 2, 3}));

    // A mouse is present here, but --pid 4011 matches none of it, and that is the same failure.
    VirtualQuoll mouse;
    const RunResult other = quollctl(mouse, {"--pid", "4011", "show"});
    EXPECT_EQ(other.exit_code, 1);
    EXPECT_THAT(other.err, HasSubstr("no Quoll device 3151:4011"));
}

// Saves, changes two settings, and saves again to prove the change. It then loads the first file
// and checks that both a new save and the device hold exactly the first image.
TEST(QuollctlImage, SaveThenLoadRestoresTheDevice) {
    VirtualQuoll mouse;
    Scratch files;
    ASSERT_EQ(quollctl(mouse, {"save", files.path("a.bin")}).exit_code, 0);
    const std::vector<uint8_t> a = read_file(files.path("a.bin"));
    // The saved file is the device's whole 2048-byte image.
    ASSERT_EQ(a.size(), 2048u);
    EXPECT_EQ(a, mouse.image());

    ASSERT_EQ(quollctl(mouse, {"set", "dpi-color", "abcdef", "--level", "1"}).exit_code, 0);
    ASSERT_EQ(quollctl(mouse, {"set", "key", "1", "1", "0", "0", "0", "0"}).exit_code, 0);
    ASSERT_EQ(quollctl(mouse, {"save", files.path("b.bin")}).exit_code, 0);
    ASSERT_NE(read_file(files.path("b.bin")), a);

    const RunResult load = quollctl(mouse, {"load", files.path("a.bin")});
    ASSERT_EQ(load.exit_code, 0) << load.err;
    ASSERT_EQ(quollctl(mouse, {"save", files.path("c.bin")}).exit_code, 0);
    EXPECT_EQ(read_file(files.path("c.bin")), a);
    EXPECT_EQ(mouse.image(), a);
    // Key 1 was set to 00 00 00 00 above; after the load it reads as the left button again.
    EXPECT_THAT(quollctl(mouse, {"show"}).out, HasSubstr("   1  01 01 00 00  Left button"));
}

TEST(QuollctlImage, LoadRefusesFilesThatAreNotGoodImages) {
    VirtualQuoll mouse;
    Scratch files;
    const std::vector<uint8_t> good = mouse.image();
    ASSERT_EQ(good.size(), 2048u);

    // Changes one byte without resealing, so the block that holds it no longer matches its
    // checksum.
    auto with = [&](size_t address, uint8_t value) {
        std::vector<uint8_t> image = good;
        image[address] = value;
        return image;
    };
    // The size is checked in both directions: one byte short and one byte long.
    std::vector<uint8_t> short_file(good.begin(), good.end() - 1);
    std::vector<uint8_t> long_file = good;
    long_file.push_back(0);
    // Each flipped byte lies inside the block its message names: 43 in the settings, 191 as the
    // last byte of the state block, 250 in key table 2 and 300 in key table 3.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"short.bin", short_file, "2047 bytes instead of 2048 bytes"},
        {"long.bin", long_file, "longer than 2048 bytes"},
        {"settings.bin", with(43, good[43] ^ 1),
         "the checksum of the settings block (bytes 0-163) does not match"},
        {"state.bin", with(191, good[191] ^ 1), "state block (bytes 164-191)"},
        {"table2.bin", with(250, good[250] ^ 1), "key table 2 (bytes 241-289)"},
        {"table3.bin", with(300, good[300] ^ 1), "key table 3 (bytes 290-338)"},
        // Sealed, but for another mouse: it would restart under IDs the
        // library does not look for.
        {"ids.bin", sealed(with(3, 0x11)), "carries VID:PID 3151:4011 but the device is 3151:4010"},
    };
    for (const auto& c : cases) {
        write_file(files.path(c.name), c.bytes);
        const RunResult result = quollctl(mouse, {"load", files.path(c.name)});
        EXPECT_EQ(result.exit_code, 2) << c.name;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.name;
    }
    // Even --force does not pad or cut a file to size.
    EXPECT_EQ(quollctl(mouse, {"load", files.path("short.bin"), "--force"}).exit_code, 2);
    // None of the refused loads reached the device.
    EXPECT_EQ(mouse.image(), good);
}

TEST(QuollctlImage, ForcedLoadWritesADamagedImageThatAGoodLoadRepairs) {
    VirtualQuoll mouse;
    Scratch files;
    const std::vector<uint8_t> good = mouse.image();
    std::vector<uint8_t> image = good;
    image[200] ^= 0x01;  // key table 1 no longer matches its checksum
    write_file(files.path("bad.bin"), image);
    write_file(files.path("good.bin"), good);

    // --force writes the image even though key table 1 fails its checksum.
    const RunResult load = quollctl(mouse, {"load", files.path("bad.bin"), "--force"});
    ASSERT_EQ(load.exit_code, 0) << load.err;
    EXPECT_EQ(mouse.image(), image);
    // Every command that needs the configuration refuses it alike, before
    // changing or watching anything.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"show"}, {"set", "led", "on"}, {"macro", "list"}, {"watch"}}) {
        // These commands read the configuration first, so they stop with exit code 1 rather than
        // the 2 used for bad input.
        const RunResult refused = quollctl(mouse, args);
        EXPECT_EQ(refused.exit_code, 1) << ::testing::PrintToString(args);
        EXPECT_THAT(refused.err, HasSubstr("the configuration stored in the device is damaged"))
            << ::testing::PrintToString(args);
    }
    EXPECT_EQ(mouse.image(), image);

    // Loading is how a damaged device is put right, so it must not need a
    // good read first.
    const RunResult repair = quollctl(mouse, {"load", files.path("good.bin")});
    ASSERT_EQ(repair.exit_code, 0) << repair.err;
    EXPECT_EQ(quollctl(mouse, {"show"}).exit_code, 0);
    EXPECT_EQ(mouse.image(), good);
}

// Byte 338 lies in key table 3's range on the classic layout, but the strip layout checks no block
// there, so an unsealed change still loads without --force.
TEST(QuollctlImage, KeyTableThreeIsNoBlockOnTheStripLayout) {
    VirtualQuoll mouse("strip");
    Scratch files;
    std::vector<uint8_t> image = mouse.image();
    image[338] ^= 0x01;  // a fire-macro record byte there
    write_file(files.path("strip.bin"), image);
    const RunResult load = quollctl(mouse, {"load", files.path("strip.bin")});
    ASSERT_EQ(load.exit_code, 0) << load.err;
    EXPECT_EQ(mouse.image(), image);
}

// Puts each character of the name into the low byte of a big-endian UTF-16 unit, so names given
// here must be ASCII. The events are padded with zeros to 224 bytes after the 16-byte header.
std::vector<uint8_t> macro_record(const std::string& utf16_name, std::vector<uint8_t> events) {
    std::vector<uint8_t> r(16, 0);
    for (size_t i = 0; i < utf16_name.size(); ++i) {
        r[2 * i + 1] = static_cast<uint8_t>(utf16_name[i]);
    }
    events.resize(224, 0);
    r.insert(r.end(), events.begin(), events.end());
    return r;
}

TEST(QuollctlMacros, AddListAssignAndDeleteKeepKeysPointingRight) {
    VirtualQuoll mouse;
    Scratch files;
    std::vector<uint8_t> file =
        macro_record("Fire", {0xFD, 0x01, 0x82, 0x04, 0xFE, 0x00, 0x32, 0x02, 0x04, 0xFC, 0x00});
    const auto second = macro_record("Two", {0xFD, 0x02, 0xA1, 0x21, 0xFC, 0x00});
    file.insert(file.end(), second.begin(), second.end());
    std::vector<uint8_t> big{0xFD, 0x01};
    while (big.size() < 221) {
        big.insert(big.end(), {0xFE, 0x00, 0x01});
    }
    big.insert(big.end(), {0xFC, 0x00});  // 223 bytes: 239 with its header
    const auto third = macro_record("Big", big);
    file.insert(file.end(), third.begin(), third.end());
    write_file(files.path("m.hex"), file);
    write_file(files.path("open.hex"), macro_record("Open", std::vector<uint8_t>(224, 0x21)));

    // The classic macro area starts at 496; events follow each 16-byte header.
    RunResult r = quollctl(mouse, {"macro", "add", "Fire", files.path("m.hex")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "macro 1 \"Fire\" at address 0x0200\n");
    r = quollctl(mouse, {"macro", "add", "Two", files.path("m.hex"), "--record", "2"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "macro 2 \"Two\" at address 0x021B\n");

    // Kept to show later that adding and then deleting the big macro leaves the image as it was.
    const std::vector<uint8_t> two_macros = mouse.image();
    // Names are compared without regard to case, so FIRE clashes with Fire. open.hex holds 224
    // bytes of 0x21 with no end mark.
    const Refusal refusals[] = {
        {{"macro", "add", "FIRE", files.path("m.hex")}, "already holds a macro \"Fire\" (macro 1)"},
        {{"macro", "add", "NineChars", files.path("m.hex")}, "1 to 8 characters"},
        {{"macro", "add", "X", files.path("m.hex"), "--record", "4"}, "has 3 macro records"},
        {{"macro", "add", "X", files.path("open.hex")}, "record 1 has no end mark"},
        {{"macro", "add", "X", files.path("none.hex")}, "cannot read"},
    };
    for (const Refusal& refusal : refusals) {
        r = quollctl(mouse, refusal.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_THAT(r.err, HasSubstr(refusal.message));
    }
    ASSERT_EQ(
        quollctl(mouse, {"macro", "add", "Big", files.path("m.hex"), "--record", "3"}).exit_code,
        0);
    // Big needs 223 + 16 = 239 bytes, and with Big already stored only 224 are left.
    r = quollctl(mouse, {"macro", "add", "Big2", files.path("m.hex"), "--record", "3"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_THAT(r.err, HasSubstr("the macro needs 239 bytes but the device has 224 left"));
    // Deleting the last macro restores the two-macro image byte for byte.
    ASSERT_EQ(quollctl(mouse, {"macro", "delete", "3"}).exit_code, 0);
    EXPECT_EQ(mouse.image(), two_macros);

    // Here addresses are printed in decimal, 512 and 539 for 0x0200 and 0x021B. The events are
    // exactly the bytes up to and including the end mark.
    r = quollctl(mouse, {"macro", "list", "--json"});
    EXPECT_EQ(r.out,
              "[{\"index\":1,\"name\":\"Fire\",\"address\":512,\"events\":[253,1,130,4,254,0,50,2,"
              "4,252,0]},"
              "{\"index\":2,\"name\":\"Two\",\"address\":539,\"events\":[253,2,161,33,252,0]}]\n");

    // Type 0x10 with the address bytes 02 1B points key 4 of table 2 at Two; the next set points
    // key 5 of table 1 at Fire's address.
    ASSERT_EQ(quollctl(mouse, {"set", "key", "2", "4", "10", "02", "1B", "00"}).exit_code, 0);
    EXPECT_THAT(quollctl(mouse, {"show"}).out,
                HasSubstr("   4  10 02 1B 00  Macro \"Two\" (0x021B)"));
    ASSERT_EQ(quollctl(mouse, {"set", "key", "1", "5", "10", "02", "00", "00"}).exit_code, 0);

    // Fire is assigned: deleting it needs --force, and then Two moves to
    // Fire's address and its key follows it.
    r = quollctl(mouse, {"macro", "delete", "1"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_THAT(r.err, HasSubstr("macro 1 is assigned to key table 1 key 5"));
    // With --force, Two's events move down to 0x0200 and key 4's address follows them. Key 5 is
    // left naming 0x0200, which now holds Two, hence the warning.
    r = quollctl(mouse, {"macro", "delete", "1", "--force"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_THAT(r.err,
                HasSubstr("warning: key table 1 key 5 still names the deleted macro's address"));
    const std::string show = quollctl(mouse, {"show"}).out;
    EXPECT_THAT(show, HasSubstr("   4  10 02 00 00  Macro \"Two\" (0x0200)"));
    EXPECT_THAT(show, HasSubstr("   1  \"Two\"  address 0x0200  6 bytes: FD 02 A1 21 FC 00"));
}

// The library starts listening on its own thread a moment after the read,
// so a press may come too early to be seen: press until the line arrives.
// Lines for earlier presses of the same button are skipped.
bool press_until_printed(VirtualQuoll& mouse, ChildProcess& watch, const std::string& press,
                         const std::string& expected) {
    // Each attempt presses once, then reads lines until none comes for 500 ms, so up to 20 presses
    // are tried before giving up.
    for (int attempt = 0; attempt < 20; ++attempt) {
        mouse.command(press);
        while (const auto line = watch.read_line(std::chrono::milliseconds(500))) {
            if (*line == expected) {
                return true;
            }
        }
    }
    return false;
}

// VORTELIN_VHID_DIR points the child at this test's virtual bus. Pressing starts only after the
// "Ctrl-C ends" hint shows that watch is running.
TEST(QuollctlWatch, PrintsChangesMadeOnTheMouseUntilInterrupted) {
    VirtualQuoll mouse;
    ChildProcess watch(QUOLLCTL_PROGRAM, {"watch"}, {"VORTELIN_VHID_DIR=" + mouse.dir()});
    ASSERT_TRUE(watch.wait_for_stderr("Ctrl-C ends", std::chrono::seconds(10))) << watch.err();

    EXPECT_TRUE(press_until_printed(mouse, watch, "profile 2", "profile 3  dpi-level 2"))
        << watch.out();
    EXPECT_TRUE(press_until_printed(mouse, watch, "dpi 5", "profile 3  dpi-level 5"))
        << watch.out();

    // SIGINT must end watch with exit code 0.
    watch.send_signal(SIGINT);
    EXPECT_EQ(watch.wait(std::chrono::seconds(5)), 0);
}

TEST(QuollctlWatch, JsonLinesForScripts) {
    VirtualQuoll mouse;
    ChildProcess watch(QUOLLCTL_PROGRAM, {"watch", "--json"}, {"VORTELIN_VHID_DIR=" + mouse.dir()});
    EXPECT_TRUE(press_until_printed(mouse, watch, "dpi 4", "{\"profile\":1,\"dpi_level\":4}"))
        << watch.out();
    // SIGTERM ends it cleanly too, and in JSON mode nothing at all goes to standard error.
    watch.send_signal(SIGTERM);
    EXPECT_EQ(watch.wait(std::chrono::seconds(5)), 0);
    EXPECT_EQ(watch.err(), "");
}

// A flaky or shared bus: nothing may be reported done that the mouse does
// not hold, and a healthy mouse must never be called damaged.

// Every third data report thrown away from the `first` one on: past what a
// whole read and a retry can make good.
std::string every_third_data_report_from(int first) {
    // Builds the positions first, first+3, ... below first+6000, separated by commas. That makes
    // 2000 of them, so for 600 the list begins "600,603,606".
    std::string list;
    for (int position = first; position < first + 6000; position += 3)
        list += (list.empty() ? "" : ",") + std::to_string(position);
    return list;
}

TEST(QuollctlFlakyBus, LoadIsDoneOnlyWhenTheMouseHoldsTheFile) {
    Scratch files;
    struct Case {
        std::vector<std::string> faults;
        int exit_code;
        const char* says;  // null: nothing on standard error
    };
    const Case cases[] = {
        // The first read spoilt: nothing is written.
        {{"--drop-every", "20"}, 1, "cannot read the device"},
        // Lost reports here and there are sent again.
        {{"--drop-every", "300"}, 0, nullptr},
        // Lost for good once writing has begun: the user is told how to repair.
        {{"--drop-at", every_third_data_report_from(600)}, 1, "' again"},
    };
    for (const Case& c : cases) {
        VirtualQuoll mouse("classic", c.faults);
        const std::vector<uint8_t> before = mouse.image();
        std::vector<uint8_t> image = before;
        // Bytes 45 and 110 are changed and the image is resealed, so only bus faults can make the
        // load fail.
        image[45] ^= 0x11;  // DPI steps of levels 3 and 4
        image[110] ^= 0x22;
        write_file(files.path("p.bin"), sealed(image));
        const RunResult r = quollctl(mouse, {"load", files.path("p.bin")});
        // The trace names the fault option and the first 12 characters of its value, enough to
        // tell the cases apart.
        SCOPED_TRACE(c.faults.front() + " " + c.faults.back().substr(0, 12));
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        // The success branch is checked first, so says, which is null only for that case, is never
        // turned into a std::string.
        if (c.exit_code == 0) {
            EXPECT_EQ(mouse.image(), sealed(image));
        } else if (std::string(c.says) == "' again") {
            // What the mouse holds is unknown to the tool: it says so.
            EXPECT_THAT(r.err, HasSubstr("run 'quollctl load " + files.path("p.bin") + "' again"));
        } else {
            EXPECT_THAT(r.err, HasSubstr(c.says));
            EXPECT_EQ(mouse.image(), before);
        }
    }
}

TEST(QuollctlFlakyBus, MacroStoredShortIsAFailure) {
    // The macro area's write loses reports for good: the library's own check
    // refuses it.
    VirtualQuoll mouse("classic", {"--drop-at", every_third_data_report_from(600)});
    Scratch files;
    // The pairs make 222 event bytes, and the final 0x00 brings them to 223.
    std::vector<uint8_t> events;
    while (events.size() < 222) events.insert(events.end(), {0x01, 0x04});
    events.push_back(0x00);  // 223 bytes
    write_file(files.path("m.hex"), macro_record("Long", events));
    const RunResult r = quollctl(mouse, {"macro", "add", "Long", files.path("m.hex")});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("the device did not take the macro"));
}

// With every 20th report lost, both show and save fail, but neither may blame damage. The later
// show checks that the failure is reported as a read error with exit code 1.
TEST(QuollctlFlakyBus, LostReportsAreNoDamage) {
    VirtualQuoll mouse("classic", {"--drop-every", "20"});
    for (const char* command : {"show", "save"}) {
        std::vector<std::string> args{command};
        if (args[0] == "save") args.push_back(mouse.dir() + "/copy.bin");
        const RunResult r = quollctl(mouse, args);
        EXPECT_THAT(r.err, Not(HasSubstr("damaged"))) << command;
    }
    const RunResult show = quollctl(mouse, {"show"});
    EXPECT_EQ(show.exit_code, 1);
    EXPECT_THAT(show.err, HasSubstr("cannot read the configuration"));
}

// Two scripts changing the mouse and a third reading it, all at once: every
// call succeeds, and every change lands.
TEST(QuollctlSharedBus, ConcurrentProgramsTakeTurns) {
    VirtualQuoll mouse;
    const std::vector<std::vector<std::string>> loops = {
        {"set", "dpi", "9", "--level", "1"}, {"set", "dpi", "11", "--level", "3"}, {"show"}};
    std::vector<std::thread> threads;
    std::atomic<int> failed = 0;
    std::mutex mutex;
    std::string first_error;
    for (const auto& args : loops) {
        // Each thread copies its own args and runs its command six times. failed counts every
        // failure, and only the thread whose increment saw 0 records its message.
        threads.emplace_back([&, args] {
            for (int i = 0; i < 6; ++i) {
                const RunResult r = quollctl(mouse, args);
                if (r.exit_code != 0 && failed++ == 0) {
                    std::lock_guard lock(mutex);
                    first_error = r.err;
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed, 0) << first_error;
    const std::vector<uint8_t> image = mouse.image();
    // Levels 1 and 2 share byte 44 and levels 3 and 4 share byte 45, so each loop's last write
    // must survive the other's writes.
    EXPECT_EQ(image[44] & 0x0F, 9);
    EXPECT_EQ(image[45] & 0x0F, 11);
    EXPECT_EQ(quollctl(mouse, {"show"}).exit_code, 0);
    // Once every call has ended, no path containing ".lock" may appear in `list` output.
    EXPECT_EQ(quollctl(mouse, {"list"}).out.find(".lock"), std::string::npos);
}

// A mouse that does not come back: the wait says so every few seconds
// instead of staying silent for a minute and a half.
TEST(QuollctlRestart, WaitingForTheMouseShowsProgress) {
    // --never-return keeps the restarted mouse away. set must report that it is waiting within 20
    // seconds, and it is then stopped with SIGTERM.
    VirtualQuoll mouse("classic", {"--never-return"});
    ChildProcess set(QUOLLCTL_PROGRAM, {"set", "report-rate", "500"},
                     {"VORTELIN_VHID_DIR=" + mouse.dir()});
    EXPECT_TRUE(set.wait_for_stderr("waiting for the device to come back", std::chrono::seconds(20)))
        << set.err();
    set.send_signal(SIGTERM);
    set.wait();
}

TEST(QuollctlFiles, MacroFileMustBeARegularFile) {
    VirtualQuoll mouse;
    Scratch files;
    std::filesystem::create_directory(files.path("folder.hex"));
    // A folder and /dev/zero both exist but are not regular files; macro add refuses both with
    // exit code 2.
    for (const std::string& file : {files.path("folder.hex"), std::string("/dev/zero")}) {
        const RunResult r = quollctl(mouse, {"macro", "add", "M", file});
        EXPECT_EQ(r.exit_code, 2) << file;
        EXPECT_THAT(r.err, HasSubstr("not a regular file"));
    }
}

TEST(QuollctlFiles, SaveRefusesWhatIsNoRegularFileAndKeepsLinksAndModes) {
    VirtualQuoll mouse;
    Scratch files;
    // A named pipe serves as a target that is not a regular file; save refuses it with exit code
    // 2.
    ASSERT_EQ(::mkfifo(files.path("pipe").c_str(), 0600), 0);
    const RunResult refused = quollctl(mouse, {"save", files.path("pipe")});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_THAT(refused.err, HasSubstr("not a regular file"));

    // Saving through a symlink must write the file it points to, keep the link a link, and leave
    // the target's 0600 mode unchanged.
    write_file(files.path("mine.bin"), {0});
    ::chmod(files.path("mine.bin").c_str(), 0600);
    std::filesystem::create_symlink(files.path("mine.bin"), files.path("link.bin"));
    ASSERT_EQ(quollctl(mouse, {"save", files.path("link.bin")}).exit_code, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(files.path("link.bin")));
    EXPECT_EQ(read_file(files.path("mine.bin")), mouse.image());
    EXPECT_EQ(std::filesystem::status(files.path("mine.bin")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The default mouse shows two sockets: quoll.0 for the other collection and quoll.1 for the
// configuration, each with its VID:PID and product name.
TEST(QuollctlList, ShowsBothCollectionsAndTheLayoutOfTheOneInUse) {
    VirtualQuoll mouse;
    const RunResult text = quollctl(mouse, {"list"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    EXPECT_EQ(text.out,
              mouse.dir() + "/quoll.0.sock  3151:4010  other collection  \"Quoll Mouse\"\n" +
                  mouse.dir() +
                  "/quoll.1.sock  3151:4010  configuration  layout classic  \"Quoll Mouse\"\n");

    const RunResult json = quollctl(mouse, {"list", "--json"});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    // The other collection has 8-byte input reports and no feature reports; only the configuration
    // entry carries a layout.
    EXPECT_THAT(
        json.out,
        HasSubstr("\"feature_report_length\":0,\"input_report_length\":8,\"configuration\":false,"
                  "\"accessible\":true}"));
    EXPECT_THAT(json.out,
                HasSubstr("\"configuration\":true,\"accessible\":true,\"layout\":\"classic\"}]"));

    // When nothing matches, the text output prints a sentence and the JSON output an empty array.
    EXPECT_EQ(quollctl(mouse, {"--pid", "4011", "list"}).out,
              "No Quoll interfaces with VID:PID 3151:4011\n");
    EXPECT_EQ(quollctl(mouse, {"--pid", "4011", "list", "--json"}).out, "[]\n");
}

}  // namespace
}  // namespace quollctl::test
