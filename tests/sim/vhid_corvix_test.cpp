// vhid-corvix as a separate process, spoken to over its sockets like any host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bus_client.h"
#include "corvix/family_layout.h"
#include "image/block_checksum.h"
#include "support/child_process.h"

namespace quoll::sim {
namespace {

using hid::FrameKind;
using vortelin::test::ChildProcess;
using testing::BusClient;
using testing::eventually;
using Bytes = std::vector<uint8_t>;
namespace map = corvix::map;

// Reads the whole file into bytes; a missing or unreadable file yields an empty vector.
Bytes read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// True only when every block in `kCheckedBlocks` passes its checksum. Callers pass memory long
// enough to hold every block's address plus size.
bool blocks_sealed(const Bytes& memory) {
    for (const corvix::CheckedBlock& block : map::kCheckedBlocks)
        if (!block_checksum_ok(std::span(memory).subspan(block.address, block.size)))
            return false;
    return true;
}

// Unlike the fixture in the shared-options test, callers pass `--dir` themselves.
std::unique_ptr<ChildProcess> start(const std::vector<std::string>& args) {
    auto process = std::make_unique<ChildProcess>(VHID_CORVIX_PATH, args);
    EXPECT_TRUE(process->wait_for_line("ready"));
    return process;
}

// A host on the configuration collection, past its descriptor.
std::unique_ptr<BusClient> connect(const std::filesystem::path& socket,
                                   hid::DescriptorInfo* descriptor = nullptr) {
    // When asked, decodes the descriptor into `*descriptor`. A descriptor that will not decode
    // leaves a default `DescriptorInfo`, so the field checks fail rather than the connect.
    auto client = BusClient::connect(socket);
    if (!client) return nullptr;
    auto frame = client->read();
    if (!frame || frame->kind != FrameKind::Descriptor) return nullptr;
    if (descriptor) *descriptor = hid::decode_descriptor(frame->payload).value_or(hid::DescriptorInfo{});
    return client;
}

// A block read done by hand: the command, then one get per seven bytes.
std::optional<Bytes> block_read(BusClient& host, uint16_t address, uint16_t length) {
    // Address and length go in high byte first. For example, address `0x9000` becomes bytes `0x90,
    // 0x00`.
    auto answer = host.set({0x40, 0x09, static_cast<uint8_t>(address >> 8),
                            static_cast<uint8_t>(address), static_cast<uint8_t>(length >> 8),
                            static_cast<uint8_t>(length), 0, 0});
    if (!answer || (*answer)[0] != 0) return std::nullopt;
    Bytes out;
    while (out.size() < length) {
        auto data = host.get({0x41, 0, 0, 0, 0, 0, 0, 0});
        // Each data answer must be nine bytes with status 0, and bytes from index 2 on carry seven
        // data bytes. A length of 9 therefore takes two gets and collects 14 bytes, which the
        // resize trims back to 9.
        if (!data || data->size() != 9 || (*data)[0] != 0) return std::nullopt;
        out.insert(out.end(), data->begin() + 2, data->end());
    }
    out.resize(length);
    return out;
}

// Uses the same address and length layout as `block_read`, with `0x07` in the command byte. It
// then sends one data set per seven bytes, and each must be answered with status 0.
bool block_write(BusClient& host, uint16_t address, const Bytes& bytes) {
    const auto length = static_cast<uint16_t>(bytes.size());
    auto answer = host.set({0x40, 0x07, static_cast<uint8_t>(address >> 8),
                            static_cast<uint8_t>(address), static_cast<uint8_t>(length >> 8),
                            static_cast<uint8_t>(length), 0, 0});
    if (!answer || (*answer)[0] != 0) return false;
    for (size_t at = 0; at < bytes.size(); at += 7) {
        Bytes report{0x41, 0, 0, 0, 0, 0, 0, 0};
        // Data starts at report byte 1, and a short last chunk keeps its zero padding. Nine bytes
        // go out as a chunk of 7, then a chunk of 2 plus five zeros.
        std::copy_n(bytes.begin() + at, std::min<size_t>(7, bytes.size() - at), report.begin() + 1);
        auto data = host.set(report);
        if (!data || (*data)[0] != 0) return false;
    }
    return true;
}

// Both families must share vendor ID, product ID and report lengths. They differ only in socket
// name, identity answer and memory size.
TEST(VhidCorvix, PlaysEitherFamilyWithItsIdentityAndMemorySize) {
    struct Case {
        const char* family;
        const char* socket;
        const corvix::FamilyLayout& layout;
    };
    for (const Case& c : {Case{"corvix", "corvix.1.sock", corvix::kCorvixLayout},
                          Case{"driver", "corvix-driver.1.sock", corvix::kCorvixDriverLayout}}) {
        testing::TempDir dir;
        auto mouse = start({"--dir", dir.path().string(), "--family", c.family});
        EXPECT_TRUE(std::filesystem::exists(dir.path() / c.socket)) << c.family;
        hid::DescriptorInfo info;
        auto host = connect(dir.path() / c.socket, &info);
        ASSERT_TRUE(host) << c.family;
        EXPECT_EQ(info.vendor_id, 0x3151);
        EXPECT_EQ(info.product_id, 0x4002);
        EXPECT_EQ(info.feature_report_length, 8);
        EXPECT_EQ(info.input_report_length, 8);

        auto identity = block_read(*host, map::kIdentityAddress, map::kIdentitySize);
        ASSERT_TRUE(identity);
        const auto expected = corvix::identity_answer(c.layout);
        EXPECT_EQ(*identity, Bytes(expected.begin(), expected.end()));
        // The whole memory reads; one byte past it is refused.
        auto memory = block_read(*host, 0, static_cast<uint16_t>(c.layout.memory_size));
        ASSERT_TRUE(memory);
        EXPECT_TRUE(blocks_sealed(*memory));
        // Address bytes `0, 0x01` give address 1, so a read of `memory_size` bytes ends one byte
        // past memory. The answer must be the single status byte 1.
        EXPECT_EQ(host->set({0x40, 0x09, 0, 0x01, static_cast<uint8_t>(c.layout.memory_size >> 8),
                             static_cast<uint8_t>(c.layout.memory_size), 0, 0}),
                  (Bytes{1}));
        EXPECT_EQ(mouse->finish(), 0);
    }
}

TEST(VhidCorvix, KeepsItsMemoryInTheImageFileAcrossRuns) {
    testing::TempDir dir;
    const auto image = dir.path() / "driver.bin";
    const std::vector<std::string> args = {"--dir", dir.path().string(), "--family", "driver",
                                           "--image", image.string()};
    {
        auto mouse = start(args);
        // The image file exists at `ready` with the full driver memory size.
        EXPECT_EQ(read_file(image).size(), 40960u);
        auto host = connect(dir.path() / "corvix-driver.1.sock");
        ASSERT_TRUE(host);
        // Nine bytes at `0x9000` span two data reports. The byte at `0x9008` lands only if the
        // second report is applied.
        ASSERT_TRUE(block_write(*host, 0x9000, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // Polled rather than checked once; the test waits for the last byte of the write.
        EXPECT_TRUE(eventually([&] { return read_file(image)[0x9008] == 9; }));
        EXPECT_EQ(mouse->finish(), 0);
    }
    // The first process has exited, so this run can only get the written bytes from the image
    // file.
    auto mouse = start(args);
    auto host = connect(dir.path() / "corvix-driver.1.sock");
    ASSERT_TRUE(host);
    EXPECT_EQ(block_read(*host, 0x9000, 9), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(VhidCorvix, ButtonsReportOnlyOnTheFamilyThatHasReports) {
    for (const char* family : {"corvix", "driver"}) {
        // Only the corvix family is expected to push input reports. The driver family must still
        // apply the change to memory but stay silent.
        const bool reports = std::string(family) == "corvix";
        testing::TempDir dir;
        const auto image = dir.path() / "image.bin";
        auto mouse = start({"--dir", dir.path().string(), "--family", family, "--name", "m",
                            "--image", image.string()});
        auto listener = connect(dir.path() / "m.1.sock");
        ASSERT_TRUE(listener);
        // A `Listen` frame with an empty payload asks for pushed reports on this connection.
        ASSERT_TRUE(listener->send(FrameKind::Listen, {}));
        // A request on a second connection answered: the listen is in.
        auto host = connect(dir.path() / "m.1.sock");
        ASSERT_TRUE(host && block_read(*host, map::kIdentityAddress, map::kIdentitySize));
        mouse->write_line("profile 1");
        mouse->write_line("dpi 5");
        if (reports) {
            auto first = listener->read();
            auto second = listener->read();
            ASSERT_TRUE(first && second);
            // `profile 1` arrives as a `0x42` report with second byte 1 and value 1. `dpi 5`
            // arrives with second byte 2 and value 4, the same value later seen at `kLedCpiWord`.
            EXPECT_EQ(first->payload, (Bytes{0x42, 0x01, 1, 0, 0, 0, 0, 0}));
            EXPECT_EQ(second->payload, (Bytes{0x42, 0x02, 4, 0, 0, 0, 0, 0}));
        }
        // The size check guards the `kLedCpiWord` index while the file is still short or missing.
        ASSERT_TRUE(eventually([&] {
            const Bytes m = read_file(image);
            return m.size() > map::kLedCpiWord && m[map::kKeyMode] == 1 && m[map::kLedCpiWord] == 4;
        })) << family;
        // Changes made from stdin must leave every checked block with a valid checksum.
        EXPECT_TRUE(blocks_sealed(read_file(image)));
        if (!reports) {
            // Silence is checked only after the memory shows both changes.
            EXPECT_TRUE(listener->silent_for(std::chrono::milliseconds(100)));
        }
    }
}

TEST(VhidCorvix, UnplugsPlugsAndRefusesOnRequest) {
    testing::TempDir dir;
    // With every third command refused, six reads give exactly two refusals.
    auto mouse = start({"--dir", dir.path().string(), "--refuse-every", "3"});
    const auto socket = dir.path() / "corvix.1.sock";
    auto host = connect(socket);
    ASSERT_TRUE(host);
    int refused = 0;
    for (int i = 0; i < 6; ++i) {
        auto answer = host->set({0x40, 0x09, 0, 0, 0, 7, 0, 0});
        ASSERT_TRUE(answer);
        refused += (*answer)[0] != 0;
    }
    EXPECT_EQ(refused, 2);

    // `unplug` must close the host's connection and remove the socket file; `plug` must recreate
    // it.
    mouse->write_line("unplug");
    EXPECT_TRUE(host->closed_by_device());
    EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(socket); }));
    mouse->write_line("plug");
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(socket); }));
    EXPECT_TRUE(connect(socket));
}

TEST(VhidCorvix, WritesSealedDefaultFilesAndRejectsAForeignImage) {
    testing::TempDir dir;
    std::vector<Bytes> files;
    for (const char* family : {"corvix", "driver"})
        for (const char* variant : {"1", "2", "3"}) {
            const auto file = dir.path() / (std::string(family) + variant + ".bin");
            ChildProcess writer(VHID_CORVIX_PATH,
                                {"--family", family, "--write-default", variant, file.string()});
            ASSERT_EQ(writer.finish(), 0);
            files.push_back(read_file(file));
            // Corvix images are 2048 bytes and driver images 40960, the same size the driver run
            // creates.
            EXPECT_EQ(files.back().size(), std::string(family) == "corvix" ? 2048u : 40960u);
            EXPECT_TRUE(blocks_sealed(files.back())) << family << variant;
        }
    // Only the corvix variants are compared here: 1 against 2, and 2 against 3.
    EXPECT_NE(files[0], files[1]);
    EXPECT_NE(files[1], files[2]);

    // A 2048-byte image is not a driver-mode memory.
    ChildProcess wrong(VHID_CORVIX_PATH, {"--dir", dir.path().string(), "--family", "driver",
                                          "--image", (dir.path() / "corvix1.bin").string()});
    // The process must refuse to start and exit with status 1.
    EXPECT_EQ(wrong.finish(), 1);
}

}  // namespace
}  // namespace quoll::sim
