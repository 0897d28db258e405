// vortelinctl against the six families' simulators on one private virtual bus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "support/virtual_quoll.h"
#include "test_support.h"

namespace quollctl::test {
namespace {

using ::testing::HasSubstr;

// One simulator per family, each persisting its memory to FAMILY.bin.
class SixDevices {
  public:
    // Starts the six simulators one after another, each in the shared temporary folder, and waits
    // for each to say it is ready before starting the next.
    SixDevices() {
        struct Sim {
            const char* program;
            const char* family;  // --family, or nullptr
            const char* image;
        };
        // Six entries: the Corvix program runs twice and the Quoll program three times, with
        // --family telling the copies apart. The third field names the image file and is the name
        // later passed to `show` and `set`.
        const Sim sims[] = {{VHID_PLENN_PROGRAM, nullptr, "plenn"},
                            {VHID_CORVIX_PROGRAM, nullptr, "corvix"},
                            {VHID_CORVIX_PROGRAM, "driver", "corvix-driver"},
                            {VHID_QUOLL_PROGRAM, nullptr, "quoll"},
                            {VHID_QUOLL_PROGRAM, "tarsel", "tarsel"},
                            {VHID_QUOLL_PROGRAM, "vimbra", "vimbra"}};
        for (const Sim& s : sims) {
            // For example, "corvix-driver" gives `--image DIR/corvix-driver.bin`, the same path
            // `image()` reads back.
            std::vector<std::string> args{"--dir", dir(), "--image", image_path(s.image)};
            if (s.family) args.insert(args.end(), {"--family", s.family});
            // Compares against the Quoll program path, so quoll, tarsel and vimbra get the short
            // restart delay and the other three run without it.
            if (std::string(s.program) == VHID_QUOLL_PROGRAM)
                args.insert(args.end(), {"--restart-delay", "50"});
            sims_.push_back(std::make_unique<ChildProcess>(s.program, args));
            // A simulator whose first line within ten seconds is not "ready" makes the constructor
            // throw, so the test fails before any command runs.
            if (sims_.back()->read_line(std::chrono::seconds(10)) != "ready")
                throw std::runtime_error(std::string(s.image) + " simulator did not get ready");
        }
    }
    // Calls finish on each simulator in start order, giving each a five-second limit.
    ~SixDevices() {
        for (auto& sim : sims_) sim->finish(std::chrono::seconds(5));
    }

    const std::string& dir() const { return folder_.path(); }
    // For example, "tarsel" gives DIR/tarsel.bin.
    std::string image_path(const std::string& family) const {
        return folder_.path() + "/" + family + ".bin";
    }
    std::vector<uint8_t> image(const std::string& family) const {
        return read_file(image_path(family));
    }
    // Reads the images in the fixture's start order, so two snapshots can be compared element by
    // element.
    std::vector<std::vector<uint8_t>> images() const {
        std::vector<std::vector<uint8_t>> all;
        for (const char* f : {"plenn", "corvix", "corvix-driver", "quoll", "tarsel", "vimbra"})
            all.push_back(image(f));
        return all;
    }

  private:
    // Declared before `sims_`, so it is destroyed after them.
    platform::test::TempFolder folder_;  // outlives the simulators
    std::vector<std::unique_ptr<ChildProcess>> sims_;
};

// Points vortelinctl at this bus folder through VORTELIN_VHID_DIR, so it sees only the simulators
// started there.
RunResult ctl(const std::string& bus, const std::vector<std::string>& args) {
    return run_program(VORTELINCTL_PROGRAM, args, {"VORTELIN_VHID_DIR=" + bus});
}

TEST(VortelinctlRead, ListsAndShowsEveryFamily) {
    SixDevices devices;
    // Snapshot taken before any command, compared with the images at the end of the test.
    const auto before = devices.images();
    const RunResult list = ctl(devices.dir(), {"list"});
    ASSERT_EQ(list.exit_code, 0) << list.err;
    // Expects indexes 1 to 6 in the same order the fixture starts the simulators, with VID:PID
    // printed in hexadecimal.
    EXPECT_EQ(list.out,
              "1  Plenn  3151:4001  profile 1\n2  Corvix  3151:4002  profile 1\n"
              "3  Corvix driver  3151:4002  profile 1\n4  Quoll  3151:4010  profile 1\n"
              "5  Tarsel  3151:4010  profile 1\n6  Vimbra  3151:4010  profile 1\n");
    // JSON gives the ids in decimal: 0x3151 is 12625 and 0x4002 is 16386.
    EXPECT_THAT(ctl(devices.dir(), {"list", "--json"}).out,
                HasSubstr("{\"index\":3,\"family\":\"Corvix driver\",\"vid\":12625,\"pid\":16386,"
                          "\"profile\":1}"));

    struct Shown {
        std::string device;
        const char* part;
    };
    // Devices are chosen by image name ("plenn"), by list index ("4") and by family name in mixed
    // case ("Tarsel", "VIMBRA").
    for (const Shown& s : {
             Shown{"plenn", "\"led_groups\":[[1,4,2,0],[0,128,255,0]]"},
             Shown{"corvix", "\"unit\":\"dpi\",\"count\":7,\"current\":2,\"levels\":[{\"value\":400,"},
             Shown{"corvix-driver", "\"profiles\":2"},
             Shown{"4", "\"report_rate\":1000,\"lighting\":{\"effect\":0,\"speed\":3}"},
             Shown{"Tarsel", "\"profiles\":3"},
             Shown{"VIMBRA", "{\"bytes\":[2,1,0,6],\"meaning\":\"Key Ctrl+C\"}"}}) {
        const RunResult show = ctl(devices.dir(), {"show", s.device, "--json"});
        EXPECT_EQ(show.exit_code, 0) << s.device << show.err;
        EXPECT_THAT(show.out, HasSubstr(s.part)) << s.device;
    }
    // Without --json, show prints aligned name/value lines; "1 of 2" is the current profile and
    // the count.
    EXPECT_THAT(ctl(devices.dir(), {"show", "corvix"}).out,
                HasSubstr("family        Corvix\nVID:PID       3151:4002\nprofile       1 of 2\n"));
    // Reading changes nothing, the driver mode's host-kept LED word included.
    EXPECT_EQ(devices.images(), before);
}

// One `set` command, the family whose image it must change, and text its JSON must then contain.
struct SetCase {
    std::vector<std::string> args;  // after "set"
    const char* family;             // whose image changes
    const char* after;              // in `show FAMILY --json` afterwards
};

// Every kind of change lands in the simulator it names and in no other.
TEST(VortelinctlSet, EachSettingLandsInItsDevice) {
    SixDevices devices;
    // Cases run in order on the same six simulators, so each case sees the changes of the ones
    // before it; the "lcpi off" case expects savekey true because the previous case turned it on.
    const SetCase cases[] = {
        {{"quoll", "key", "4", "ctrl+c"}, "quoll", "{\"bytes\":[2,1,0,6],\"meaning\":\"Key Ctrl+C\"}"},
        {{"quoll", "key", "5", "ctrl+alt+delete", "--level", "2"}, "quoll",
         "{\"bytes\":[2,5,0,76],\"meaning\":\"Key Ctrl+Alt+Delete\"}"},
        {{"quoll", "key", "1", "dpi-down"}, "quoll", "[[{\"bytes\":[4,2,0,0]"},
        {{"tarsel", "key", "12", "volume-up"}, "tarsel", "{\"bytes\":[3,0,233,0]"},
        {{"vimbra", "key", "2", "F5"}, "vimbra", "{\"bytes\":[2,0,0,62]"},
        {{"quoll", "dpi", "9", "--level", "3"}, "quoll", "{\"value\":9,\"colour\":\"#0000ff\"}"},
        {{"tarsel", "dpi-color", "#123456", "--level", "8"}, "tarsel",
         "{\"value\":15,\"colour\":\"#123456\"}"},
        {{"vimbra", "dpi-count", "3"}, "vimbra", "\"count\":3,"},
        {{"quoll", "dpi-level", "5"}, "quoll", "\"current\":5,"},
        {{"quoll", "report-rate", "250"}, "quoll", "\"report_rate\":250"},
        {{"tarsel", "lighting", "3", "--speed", "5"}, "tarsel", "\"lighting\":{\"effect\":3,\"speed\":5}"},
        {{"vimbra", "profile", "2"}, "vimbra", "\"profile\":2,"},
        {{"corvix", "dpi", "1000", "--level", "2"}, "corvix", "{\"value\":1000,\"colour\":\"#00ff00\"}"},
        {{"corvix", "dpi-color", "abcdef", "--level", "7"}, "corvix",
         "{\"value\":4800,\"colour\":\"#abcdef\"}]"},
        {{"corvix", "lighting", "2", "--speed", "1"}, "corvix", "\"lighting\":{\"effect\":2,\"speed\":1}"},
        {{"corvix", "key", "3", "01", "02", "00"}, "corvix", "{\"bytes\":[1,2,0]},{\"bytes\":[1,8,0]}"},
        {{"corvix-driver", "profile", "2"}, "corvix-driver", "\"profile\":2,"},
        {{"corvix-driver", "dpi-level", "6"}, "corvix-driver", "\"current\":6,"},
        {{"plenn", "led-group", "2", "11", "22", "33", "44"}, "plenn", "[17,34,51,68]]"},
        {{"plenn", "key", "3", "f5"}, "plenn", "\"key_tables\":[[{\"bytes\":[0]},{\"bytes\":[0]},{\"bytes\":[62]},"},
        {{"plenn", "key", "5", "0x99", "--level", "2"}, "plenn", "{\"bytes\":[0]},{\"bytes\":[153]},{\"bytes\":[5]}"},
        {{"plenn", "profile", "2"}, "plenn", "\"profile\":2,"},
        {{"tarsel", "fire-key", "2", "7", "300"}, "tarsel", "{\"count\":7,\"time\":300},"},
        {{"corvix", "switch", "savekey", "on"}, "corvix",
         "\"switches\":{\"b4cpi\":true,\"lcpi\":true,\"firefn\":true,\"savekey\":true}"},
        {{"corvix", "switch", "lcpi", "off"}, "corvix",
         "\"switches\":{\"b4cpi\":true,\"lcpi\":false,\"firefn\":true,\"savekey\":true}"},
    };
    for (const SetCase& c : cases) {
        // A printed form of the arguments, used to label every failure of this case.
        const std::string what = ::testing::PrintToString(c.args);
        // Snapshot of all six images before the command, used to count how many of them it
        // changed.
        auto others = devices.images();
        const auto before = devices.image(c.family);
        std::vector<std::string> args{"set"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult set = ctl(devices.dir(), args);
        // An error exits the loop, since later cases rely on this one having landed.
        ASSERT_EQ(set.exit_code, 0) << what << set.err;
        EXPECT_EQ(set.err, "") << what;
        // Each case must set a value different from what the device holds, or its image would not
        // change and this check would fail.
        EXPECT_NE(devices.image(c.family), before) << what;
        // Reads back through the tool itself, checking that the change decodes to the expected
        // setting and not just that some bytes moved.
        const RunResult show = ctl(devices.dir(), {"show", c.family, "--json"});
        ASSERT_EQ(show.exit_code, 0) << what << show.err;
        EXPECT_THAT(show.out, HasSubstr(c.after)) << what;
        // The other five stay as they were.
        auto now = devices.images();
        int changed = 0;
        // Counts images that differ from the snapshot; together with the check above, exactly one
        // means the named family changed and the other five did not.
        for (size_t i = 0; i < now.size(); ++i) changed += now[i] != others[i];
        EXPECT_EQ(changed, 1) << what;
    }
}

// A key plays a macro the device holds, named as the device names it; the
// configuration file carries the assignment as bytes and round-trips it.
TEST(VortelinctlSet, KeyPlaysAMacroByName) {
    // A single Quoll simulator with the default "classic" layout on its own bus, so commands need
    // no device name.
    VirtualQuoll mouse;
    // A 16-byte head that holds the name with each letter at an odd offset and zeros between them.
    std::vector<uint8_t> record(16, 0);
    record[1] = 'F', record[3] = 'i', record[5] = 'r', record[7] = 'e';
    const std::vector<uint8_t> events{0xFD, 0x01, 0x82, 0x04, 0xFE, 0x00, 0x32, 0x02, 0x04, 0xFC, 0x00};
    // The event bytes follow the head, and the record is then padded with zeros to 240 bytes in
    // all (16 + 11 = 27 bytes written).
    record.insert(record.end(), events.begin(), events.end());
    record.resize(240, 0);
    const std::string hex = mouse.dir() + "/m.hex";
    write_file(hex, record);
    // The macro is stored with quollctl, so vortelinctl can learn the name only from the device.
    ASSERT_EQ(quollctl(mouse, {"macro", "add", "Fire", hex}).exit_code, 0);

    // No device is named: with one device on the bus, the setting comes right after "set".
    const RunResult set = ctl(mouse.dir(), {"set", "key", "5", "macro", "Fire"});
    ASSERT_EQ(set.exit_code, 0) << set.err;
    EXPECT_THAT(ctl(mouse.dir(), {"show"}).out, HasSubstr("   5  10 02 00 00  Macro \"Fire\" (0x0200)"));
    // A macro name the device lacks is a usage error (exit 2), not a device error.
    const RunResult missing = ctl(mouse.dir(), {"set", "key", "5", "macro", "Ice"});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_THAT(missing.err, HasSubstr("the Quoll device holds no macro \"Ice\""));

    // Export and apply must round-trip the macro assignment: applying sends nothing and leaves the
    // image byte for byte as it was.
    const std::string file = mouse.dir() + "/mouse.json";
    ASSERT_EQ(ctl(mouse.dir(), {"export", file}).exit_code, 0);
    const auto before = mouse.image();
    EXPECT_EQ(ctl(mouse.dir(), {"apply", file}).out, "0 settings changed on the Quoll device\n");
    EXPECT_EQ(mouse.image(), before);
}

// A command line, the exit code it must give and text its stderr must contain.
struct Refusal {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
};

// Refusals say what was wrong and send nothing to any device.
TEST(VortelinctlRefusals, ChangeNothing) {
    SixDevices devices;
    const auto before = devices.images();
    // Every refusal is a usage error (exit 2). Ranges are checked per family, for example keys 1
    // to 12 on Quoll against 1 to 216 on Plenn, and DPI values 0 to 15 on Quoll against 1 to 65535
    // on Corvix.
    const Refusal refusals[] = {
        {{}, 2, "Usage: vortelinctl"},
        {{"frobnicate"}, 2, "unknown command \"frobnicate\""},
        {{"show"}, 2, "6 devices are present; name one by family or number:\n  1  Plenn  3151:4001"},
        {{"show", "7"}, 2, "no device \"7\""},
        {{"show", "quoll", "x"}, 2, "usage: vortelinctl show"},
        {{"list", "--speed", "1"}, 2, "--speed does not apply"},
        {{"--vid", "1234", "list"}, 2, "--vid and --pid do not apply"},
        {{"set", "quoll"}, 2, "set needs a setting"},
        {{"set", "quoll", "volume", "3"}, 2, "unknown setting \"volume\""},
        {{"set", "volume", "3"}, 2, "unknown setting \"volume\""},
        {{"set", "9", "profile", "1"}, 2, "no device \"9\""},
        {{"set", "quoll", "key", "5", "ctrl+nothing"}, 2, "no key is called \"nothing\""},
        {{"set", "quoll", "key", "13", "left"}, 2, "key must be from 1 to 12 on the Quoll device"},
        {{"set", "corvix", "key", "2", "left"}, 2, "takes 3 bytes in hexadecimal"},
        {{"set", "vimbra", "key", "1", "left", "--level", "3"}, 2, "key table must be from 1 to 2"},
        {{"set", "quoll", "dpi", "0", "--level", "9"}, 2, "DPI level must be"},
        {{"set", "quoll", "dpi", "16", "--level", "1"}, 2, "must be from 0 to 15"},
        {{"set", "corvix", "dpi", "0", "--level", "1"}, 2, "must be from 1 to 65535"},
        {{"set", "corvix", "dpi", "400", "--level", "8"}, 2, "beyond the device's 7 DPI levels"},
        {{"set", "quoll", "dpi-color", "#zzz", "--level", "1"}, 2, "RRGGBB"},
        {{"set", "quoll", "dpi-level", "7"}, 2, "DPI level 7 is not in use"},
        {{"set", "vimbra", "profile", "3"}, 2, "profile must be from 1 to 2 on the Vimbra device"},
        {{"set", "tarsel", "lighting", "7"}, 2, "takes lighting effects 0-6"},
        {{"set", "quoll", "report-rate", "300"}, 2, "report rate must be 125, 250, 500 or 1000"},
        {{"set", "corvix", "report-rate", "500"}, 2, "a Corvix device has no setting \"report-rate\""},
        {{"set", "plenn", "dpi", "3", "--level", "1"}, 2, "a Plenn device has no DPI levels"},
        {{"set", "plenn", "led-group", "3", "0", "0", "0", "0"}, 2, "LED group must be"},
        {{"set", "corvix", "fire-key", "1", "2", "3"}, 2, "a Corvix device has no setting \"fire-key\""},
        {{"set", "quoll", "fire-key", "1", "256", "3"}, 2, "count must be"},
        {{"set", "plenn", "key", "217", "a"}, 2, "key must be from 1 to 216 on the Plenn device"},
        {{"set", "plenn", "key", "3", "ctrl+c"}, 2, "no key is called \"ctrl+c\""},
        {{"set", "quoll", "switch", "lcpi", "on"}, 2, "a Quoll device has no setting \"switch\""},
        {{"set", "corvix", "switch", "turbo", "on"}, 2, "switch must be b4cpi, lcpi, firefn or savekey"},
        {{"set", "corvix", "switch", "lcpi", "1"}, 2, "switch lcpi takes on or off"},
    };
    for (const Refusal& r : refusals) {
        const RunResult result = ctl(devices.dir(), r.args);
        const std::string command = ::testing::PrintToString(r.args);
        EXPECT_EQ(result.exit_code, r.exit_code) << command << "\n" << result.err;
        EXPECT_THAT(result.err, HasSubstr(r.message)) << command;
        // A refusal prints nothing on stdout; the message goes to stderr only.
        EXPECT_EQ(result.out, "") << command;
    }
    // One check after all refusals: none of them touched any image.
    EXPECT_EQ(devices.images(), before);
}

TEST(VortelinctlChoice, OneDeviceNeedsNoNameAndNoneIsADeviceError) {
    // An empty temporary folder serves as a bus with no device on it.
    const platform::test::TempFolder bus;
    const RunResult none = ctl(bus.path(), {"show"});
    // No device is exit 1, apart from the usage errors, which are exit 2; this holds even when the
    // command names a family.
    EXPECT_EQ(none.exit_code, 1);
    EXPECT_THAT(none.err, HasSubstr("no device found"));
    EXPECT_EQ(ctl(bus.path(), {"show", "corvix"}).exit_code, 1);
    // Listing an empty bus is not an error, just the line "No devices".
    EXPECT_EQ(ctl(bus.path(), {"list"}).out, "No devices\n");

    VirtualQuoll mouse;
    const RunResult show = ctl(mouse.dir(), {"show"});
    EXPECT_EQ(show.exit_code, 0) << show.err;
    EXPECT_THAT(show.out, HasSubstr("family        Quoll\n"));
    // Sets profile 3 with no device named; the list then shows it.
    const RunResult set = ctl(mouse.dir(), {"set", "profile", "3"});
    EXPECT_EQ(set.exit_code, 0) << set.err;
    EXPECT_THAT(ctl(mouse.dir(), {"list"}).out, HasSubstr("1  Quoll  3151:4010  profile 3"));
    EXPECT_THAT(ctl(mouse.dir(), {"--version"}).out, HasSubstr("vortelinctl "));
}

// Turns the file's bytes into a string unchanged, one char per byte.
std::string read_text(const std::string& path) {
    const auto bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// Writes the text's chars as bytes unchanged, with no added line end.
void write_text(const std::string& path, const std::string& text) {
    write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Export then apply sends nothing: every family's image stays byte for byte.
TEST(VortelinctlConfigFile, ExportThenApplyChangesNothing) {
    SixDevices devices;
    // A Quoll simulator with the "strip" layout on its own bus, kept apart from the six.
    VirtualQuoll strip("strip");
    const auto before = devices.images();
    const auto strip_before = strip.image();
    for (const char* family : {"plenn", "corvix", "corvix-driver", "quoll", "tarsel", "vimbra"}) {
        const std::string file = devices.dir() + "/" + family + ".json";
        // The trailing family picks which of the six devices to export.
        const RunResult exported = ctl(devices.dir(), {"export", file, family});
        ASSERT_EQ(exported.exit_code, 0) << family << exported.err;
        // Each file carries a schema built from the family name, for example
        // "vortelin-corvix-driver/1".
        EXPECT_THAT(read_text(file), HasSubstr("\"schema\": \"vortelin-" + std::string(family) + "/1\""));
        // The file names its device: no DEVICE needed with six present.
        const RunResult applied = ctl(devices.dir(), {"apply", file});
        ASSERT_EQ(applied.exit_code, 0) << family << applied.err;
        EXPECT_THAT(applied.out, HasSubstr("0 settings changed")) << family;
    }
    EXPECT_EQ(devices.images(), before);

    const std::string file = strip.dir() + "/strip.json";
    ASSERT_EQ(ctl(strip.dir(), {"export", file}).exit_code, 0);
    // The strip layout still reports itself as the Quoll device.
    EXPECT_EQ(ctl(strip.dir(), {"apply", file}).out, "0 settings changed on the Quoll device\n");
    EXPECT_EQ(strip.image(), strip_before);
}

// A hand-edited file sends exactly its edits: the image ends as the same two
// `set` commands leave a twin mouse.
TEST(VortelinctlConfigFile, HandEditedFileAppliesExactlyItsEdits) {
    VirtualQuoll mouse;
    // A second simulator on its own bus, starting from the same image, gets the same edits through
    // `set`.
    VirtualQuoll twin;
    ASSERT_EQ(mouse.image(), twin.image());
    const std::string file = mouse.dir() + "/mouse.json";
    ASSERT_EQ(ctl(mouse.dir(), {"export", file}).exit_code, 0);
    std::string text = read_text(file);
    // Replaces only the first match, and fails if the text is not found.
    const auto replace_first = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // Changes the first DPI value written as 4 to 11; the twin's `dpi 11 --level 2` must give the
    // same bytes.
    replace_first("{\"value\": 4,", "{\"value\": 11,");
    replace_first("\"button4\"", "\"ctrl+shift+x\"");
    write_text(file, text);

    const RunResult applied = ctl(mouse.dir(), {"apply", file});
    ASSERT_EQ(applied.exit_code, 0) << applied.err;
    // Exactly the two edits count as changes; every unedited value matches the device and is not
    // sent.
    EXPECT_EQ(applied.out, "2 settings changed on the Quoll device\n");
    ASSERT_EQ(ctl(twin.dir(), {"set", "dpi", "11", "--level", "2"}).exit_code, 0);
    ASSERT_EQ(ctl(twin.dir(), {"set", "key", "4", "ctrl+shift+x"}).exit_code, 0);
    // Byte-identical images show that the file path and `set` encode both settings the same way.
    EXPECT_EQ(mouse.image(), twin.image());
}

// A file name, the text written into it and text that stderr must contain.
struct BadFile {
    const char* name;
    std::string text;
    const char* message;
};

// A file that is wrong anywhere is refused whole (exit 2, naming the line and
// the field) and nothing reaches any device.
TEST(VortelinctlConfigFile, MalformedFilesChangeNothing) {
    SixDevices devices;
    const std::string good = devices.dir() + "/quoll.json";
    // The exported Quoll file is the template that most bad files are edited from.
    ASSERT_EQ(ctl(devices.dir(), {"export", good, "quoll"}).exit_code, 0);
    const std::string quoll = read_text(good);
    // Returns the template unchanged when `from` is missing, so a case whose text no longer
    // matches would give a valid file and fail on the exit-code check.
    const auto edited = [&quoll](const std::string& from, const std::string& to) {
        std::string text = quoll;
        const size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // Messages give the line number and a dotted field path with indexes from 1, for example
    // `dpi.levels[1].value` and `keys[1][4]`. The half-length truncated file only has to name some
    // line.
    const BadFile files[] = {
        {"bad-json", "{\"schema\": \"vortelin-quoll/1\",\n  \"profile\": 1,\n}", "line 3: expected a member name"},
        {"truncated", quoll.substr(0, quoll.size() / 2), "line "},
        {"not-object", "[1, 2]", "line 1: the file: must be an object"},
        {"no-schema", "{\"profile\": 1}", "schema: missing"},
        {"unknown-schema", "{\"schema\": \"vortelin-mouse/2\"}", "unknown schema \"vortelin-mouse/2\""},
        {"unknown-setting", edited("\"profile\": 1,", "\"profile\": 1,\n  \"volume\": 3,"),
         "line 4: volume: unknown setting for the Quoll family"},
        {"unknown-in-dpi", edited("\"count\": 6,", "\"count\": 6, \"steps\": 1,"), "dpi.steps: unknown setting"},
        {"wrong-type", edited("\"profile\": 1", "\"profile\": \"1\""), "line 3: profile: must be a number, not a string"},
        {"fraction", edited("\"profile\": 1", "\"profile\": 1.5"), "line 3: only whole numbers"},
        {"duplicate", edited("\"profile\": 1,", "\"profile\": 1,\n  \"profile\": 2,"), "\"profile\" appears twice"},
        {"dpi-16", edited("{\"value\": 2,", "{\"value\": 16,"), "line 8: dpi.levels[1].value: must be from 0 to 15, not 16"},
        {"corvix-dpi-0", "{\"schema\": \"vortelin-corvix/1\", \"dpi\": {\"levels\": [{\"value\": 0, \"colour\": \"#000000\"}]}}",
         "dpi.levels[1].value: must be from 1 to 65535, not 0"},
        {"colour", edited("\"#ff0000\"", "\"#zzz\""), "line 8: dpi.levels[1].colour: a colour is written #rrggbb"},
        {"key", edited("\"button4\"", "\"ctrl+nothing\""), "keys[1][4]: no key is called \"nothing\""},
        {"corvix-key", "{\"schema\": \"vortelin-corvix/1\", \"keys\": [[\"left\"]]}", "keys[1][1]: a key is written as 3 bytes"},
        {"report-rate", edited("\"report_rate\": 1000", "\"report_rate\": 300"), "report_rate: must be 125, 250, 500 or 1000"},
        {"current-beyond-count", edited("\"current\": 2", "\"current\": 7"), "dpi.current: beyond dpi.count"},
        {"corvix-switch", "{\"schema\": \"vortelin-corvix/1\",\n \"switches\": {\"lcpi\": 1}}", "line 2: switches.lcpi: must be true or false, not a number"},
        {"plenn-key", "{\"schema\": \"vortelin-plenn/1\",\n \"keys\": [[\"0x00\", \"shift\"]]}", "line 2: keys[1][2]: no key is called \"shift\""},
        {"plenn-report-rate", "{\"schema\": \"vortelin-plenn/1\", \"report_rate\": 1000}", "report_rate: unknown setting for the Plenn family"},
        // Only the device can tell these.
        {"two-key-tables", edited("    ],\n    [\n      \"left\",\n      \"right\",\n      \"middle\",\n      \"button4\",\n      \"button5\",\n      \"dpi-up\",\n      \"dpi-down\",\n      \"dpi-cycle\",\n      \"disabled\",", "    ]\n  ],\n  \"x\": [\n    [\n      \"disabled\","),
         "x: unknown setting"},
        {"vimbra-profile-3", "{\"schema\": \"vortelin-vimbra/1\", \"profile\": 3}", "does not fit the Vimbra device: profile 3 of 2"},
        {"corvix-levels", "{\"schema\": \"vortelin-corvix/1\", \"dpi\": {\"levels\": [{\"value\": 400, \"colour\": \"#000000\"}]}}",
         "it has 7 DPI levels, the file 1"},
    };
    // Snapshot taken after the export, which does not change any image.
    const auto before = devices.images();
    for (const BadFile& f : files) {
        const std::string path = devices.dir() + "/" + f.name + ".json";
        write_text(path, f.text);
        const RunResult result = ctl(devices.dir(), {"apply", path});
        EXPECT_EQ(result.exit_code, 2) << f.name << "\n" << result.err;
        EXPECT_THAT(result.err, HasSubstr(f.message)) << f.name;
        EXPECT_EQ(result.out, "") << f.name;
    }
    // Too large, and not a file at all: refused before a byte is parsed.
    const std::string big = devices.dir() + "/big.json";
    // Appends 10 << 20 = 10,485,760 spaces to an otherwise valid file, so only its size can make
    // it fail.
    write_text(big, quoll + std::string(10 << 20, ' '));
    // An oversized file, a device file that never ends, and a path that does not exist; each
    // message must start with the path and ": ".
    for (const std::string& path : {big, std::string("/dev/zero"), devices.dir() + "/missing.json"}) {
        const RunResult result = ctl(devices.dir(), {"apply", path});
        EXPECT_EQ(result.exit_code, 2) << path << result.err;
        EXPECT_THAT(result.err, HasSubstr(path + ": ")) << path;
    }
    EXPECT_EQ(devices.images(), before);
}

}  // namespace
}  // namespace quollctl::test
