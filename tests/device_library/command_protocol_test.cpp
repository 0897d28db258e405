/*
 * Drives CommandProtocol against a simulated controller on the virtual bus and checks the reports
 * that cross the wire. It covers block reads and block writes carried in seven-byte data reports,
 * short writes, identification of the controller, retries after refused reports and the device's
 * transaction lock. SetUp fills the configuration memory with a known pattern and opens the
 * device. It then clears the logs, so each test sees only the traffic it caused.
 */
#include <gtest/gtest.h>

#include "image/memory_map.h"
#include "support/device_fixture.h"

namespace quoll::test {
namespace {

class CommandProtocolTest : public DeviceFixture {
protected:
    void SetUp() override {
        sim::ConfigMemory memory{};
        // Since 7 is odd, `i * 7` takes every byte value once in any 256 consecutive addresses, so
        // a byte read from the wrong address almost always differs from the expected one.
        for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i * 7 + 3);
        SetUpDevice(sim::Layout::Classic, memory);
        ASSERT_EQ(context->init(kVid, kPid, 0), kOk);
        // This drops the reports sent by init, so the log counts start from zero.
        firmware->clear_logs();
    }
    CommandProtocol& protocol() { return context->protocol(); }
};

TEST_F(CommandProtocolTest, BlockReadSendsOneCommandAndReadsSevenByteChunks) {
    std::array<uint8_t, 164> settings{};
    BlockReadResult r = protocol().block_read(0, settings);
    EXPECT_EQ(r.result, kOk);
    EXPECT_EQ(r.refused_chunks, 0);
    auto log = firmware->report_log();
    // The expected 25 reports are one command plus 24 chunks: 164 / 7 = 23.4, which rounds up to
    // 24 seven-byte reads.
    ASSERT_EQ(log.size(), 25u);
    EXPECT_EQ(log[0].bytes, command_report(0x09, 0, 164));
    // Every report after the command must come from the device, which means a read sends nothing
    // more once it has sent its command.
    for (size_t i = 1; i < log.size(); ++i) EXPECT_FALSE(log[i].from_host);
    auto memory = firmware->memory();
    EXPECT_TRUE(std::equal(settings.begin(), settings.end(), memory.begin()));
}

struct WriteCase {
    uint16_t address;
    size_t length;
    Bytes command;
    size_t data_reports;
};

class BlockWriteTest : public CommandProtocolTest,
                       public ::testing::WithParamInterface<WriteCase> {};

TEST_P(BlockWriteTest, ChunksAndPadsTheLastReportWithThePreviousBytes) {
    const WriteCase& c = GetParam();
    Bytes source(c.length);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(0xA0 + i);
    ASSERT_EQ(protocol().block_write(c.address, source), kOk);

    auto log = sent();
    ASSERT_EQ(log.size(), 1 + c.data_reports);
    EXPECT_EQ(log[0], c.command);
    // The buffer starts at 0xFF and is only partly overwritten by the last chunk. A final chunk
    // keeps the tail of the chunk before it, and a write shorter than seven bytes keeps the 0xFF.
    Bytes expected_buffer(7, 0xFF);
    for (size_t chunk = 0; chunk < c.data_reports; ++chunk) {
        for (size_t i = 0; i < 7 && chunk * 7 + i < source.size(); ++i)
            expected_buffer[i] = source[chunk * 7 + i];
        // Each data report is the byte 0x41 followed by seven data bytes.
        Bytes expected(8, 0x41);
        std::copy(expected_buffer.begin(), expected_buffer.end(), expected.begin() + 1);
        EXPECT_EQ(log[1 + chunk], expected) << "chunk " << chunk;
    }
    auto memory = firmware->memory();
    EXPECT_TRUE(std::equal(source.begin(), source.end(), memory.begin() + c.address));
}

// The command is 0x40 0x07, then the address and the length, each high byte first. For example,
// 164 is 0x00A4 and 28 is 0x1C. The number of data reports is the length divided by 7, rounded up:
// 28 gives 4, 16 gives 3, 3 gives 1 and 2048 gives 293.
INSTANTIATE_TEST_SUITE_P(
    Wire, BlockWriteTest,
    ::testing::Values(WriteCase{164, 28, {0x40, 0x07, 0x00, 0xA4, 0x00, 0x1C, 0, 0}, 4},
                      WriteCase{1008, 16, {0x40, 0x07, 0x03, 0xF0, 0x00, 0x10, 0, 0}, 3},
                      WriteCase{1000, 3, {0x40, 0x07, 0x03, 0xE8, 0x00, 0x03, 0, 0}, 1},
                      WriteCase{0, 2048, {0x40, 0x07, 0x00, 0x00, 0x08, 0x00, 0, 0}, 293}));

TEST_F(CommandProtocolTest, ThirdReportOfSixteenBytesCarriesFiveStaleBytes) {
    Bytes source(16);
    for (size_t i = 0; i < 16; ++i) source[i] = static_cast<uint8_t>(i + 1);
    ASSERT_EQ(protocol().block_write(1008, source), kOk);
    // Chunk 0 carries bytes 1–7 and chunk 1 carries bytes 8–14. The third report carries the fresh
    // bytes 15 and 16, followed by 10–14 left over in the buffer from chunk 1.
    EXPECT_EQ(sent()[3], (Bytes{0x41, 15, 16, 10, 11, 12, 13, 14}));
}

TEST_F(CommandProtocolTest, ShortWriteOfVendorId) {
    ASSERT_EQ(protocol().short_write(0, 0x12, 0x34, 0, 2), kOk);
    // A short write is a single report: 0x40 0x05, the address high byte first, then the remaining
    // four arguments in the order they were given.
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x40, 0x05, 0x00, 0x00, 0x12, 0x34, 0x00, 0x02}}));
}

struct IdentifyCase {
    std::array<uint8_t, 3> answer;
    HResult result;
    Layout layout;
};

class IdentifyTest : public CommandProtocolTest,
                     public ::testing::WithParamInterface<IdentifyCase> {};

TEST_P(IdentifyTest, AcceptsKnownControllersAndKeepsLayoutOtherwise) {
    firmware->set_identify_answer(GetParam().answer);
    // The layout starts as Strip, so a refused answer can be seen to leave it unchanged.
    Layout layout = Layout::Strip;  // what an earlier open found
    EXPECT_EQ(protocol().identify(layout), GetParam().result);
    EXPECT_EQ(layout, GetParam().layout);
}

// Only the first three answers are accepted; one of them sets Strip and the other two set Classic.
// Each refused answer differs from an accepted one in a single byte, or is all zeros, and keeps
// the earlier Strip.
INSTANTIATE_TEST_SUITE_P(Answers, IdentifyTest,
                         ::testing::Values(IdentifyCase{{0x60, 0x3A, 0xC0}, kOk, Layout::Strip},
                                           IdentifyCase{{0x3F, 0x3A, 0x80}, kOk, Layout::Classic},
                                           IdentifyCase{{0x5F, 0x3A, 0x80}, kOk, Layout::Classic},
                                           IdentifyCase{{0x5F, 0x3B, 0x80}, kEFail, Layout::Strip},
                                           IdentifyCase{{0x3E, 0x3A, 0x80}, kEFail, Layout::Strip},
                                           IdentifyCase{{0x00, 0x00, 0x00}, kEFail, Layout::Strip}));

TEST_F(CommandProtocolTest, NeverOpenedHandleFailsWithEHandleAndSendsNothing) {
    // A protocol that was never opened has no handle. Every call reports kEHandle before anything
    // reaches the device.
    CommandProtocol fresh;
    std::array<uint8_t, 7> buffer{};
    EXPECT_EQ(fresh.block_read(0, buffer).result, kEHandle);
    EXPECT_EQ(fresh.block_write(0, buffer), kEHandle);
    EXPECT_EQ(fresh.short_write(0, 1, 2, 3, 3), kEHandle);
}

TEST_F(CommandProtocolTest, RefusedCommandSendsNoDataReports) {
    // When every report is refused, each transaction stops at its command. The log then holds only
    // the two refused commands and no data reports.
    firmware->set_faults({.refuse_every_nth_report = 1});
    std::array<uint8_t, 28> buffer{};
    EXPECT_EQ(protocol().block_read(164, buffer).result, kEFail);
    EXPECT_EQ(protocol().block_write(164, buffer), kEFail);
    EXPECT_EQ(firmware->report_log().size(), 2u);
}

TEST_F(CommandProtocolTest, RefusedDataReportIsSentAgainAndLandsInPlace) {
    Bytes source(28);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(0x10 + i);
    // The retry goes back to the same chunk rather than moving on, so the memory at 164 must match
    // the source byte for byte.
    firmware->set_faults({.refuse_every_nth_report = 3});  // the 2nd data report, then every 3rd
    ASSERT_EQ(protocol().block_write(164, source), kOk);
    auto memory = firmware->memory();
    EXPECT_TRUE(std::equal(source.begin(), source.end(), memory.begin() + 164));
}

TEST_F(CommandProtocolTest, ChunkRefusedSixTimesEndsTheWriteWithFailure) {
    // Going on after a chunk the controller never took would shift every
    // later byte; the write stops and says so.
    *bus.find(kConfigPath)->refuse_data_sets = true;
    Bytes source(14, 0x55);
    EXPECT_EQ(protocol().block_write(164, source), kEFail);
    EXPECT_EQ(firmware->report_log().size(), 1u);  // only the command reached the device
}

TEST_F(CommandProtocolTest, RefusedReadChunkReadsAsZerosAndIsCounted) {
    // The first data report is refused. The read still succeeds, reports that one chunk was
    // refused and leaves zeros in its bytes. The second chunk, starting at 107, arrives intact.
    firmware->set_faults({.refuse_every_nth_report = 2});  // the first data report
    std::array<uint8_t, 14> buffer{};
    BlockReadResult r = protocol().block_read(100, buffer);
    EXPECT_EQ(r.result, kOk);
    EXPECT_EQ(r.refused_chunks, 1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[7], firmware->memory()[107]);
}

// Other programs on the same mouse: every transaction runs under the
// device's transaction lock, and a hold keeps it across the transactions
// that belong together.
TEST_F(CommandProtocolTest, TransactionsRunUnderTheDeviceLockAndHoldsSpanSeveral) {
    // The lock log records each lock and unlock that the simulated device sees, in the order they
    // happen.
    auto& log = *bus.find(kConfigPath)->lock_log;
    log.events.clear();
    std::array<uint8_t, 7> bytes{};
    protocol().block_read(0, bytes);
    protocol().short_write(43, 1, 0, 0, 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"lock", "unlock", "lock", "unlock"}));

    log.events.clear();
    {
        // A hold takes the lock once and keeps it until it is destroyed, so the two transactions
        // inside it lock nothing more.
        CommandProtocol::Hold hold(protocol());
        ASSERT_TRUE(hold.held());
        protocol().block_read(0, bytes);
        protocol().short_write(43, 1, 0, 0, 1);
        EXPECT_EQ(log.events, (std::vector<std::string>{"lock"}));
    }
    EXPECT_EQ(log.events, (std::vector<std::string>{"lock", "unlock"}));
}

TEST_F(CommandProtocolTest, ALockNotHadSendsNothingAndFails) {
    // When the lock cannot be taken, every kind of transaction fails with kEFail and sends no
    // report at all.
    bus.find(kConfigPath)->lock_log->refuse_lock = true;
    std::array<uint8_t, 7> bytes{};
    EXPECT_EQ(protocol().block_read(0, bytes).result, kEFail);
    EXPECT_EQ(protocol().block_write(0, bytes), kEFail);
    EXPECT_EQ(protocol().short_write(43, 1, 0, 0, 1), kEFail);
    EXPECT_TRUE(firmware->report_log().empty());
}

// A reopen (after a restart) lets go of the old handle's lock at once; a hold
// still open takes the new handle's lock for its next transaction.
TEST_F(CommandProtocolTest, ReopeningInsideAHoldMovesTheLockToTheNewHandle) {
    auto& log = *bus.find(kConfigPath)->lock_log;
    std::array<uint8_t, 7> bytes{};
    CommandProtocol::Hold hold(protocol());
    protocol().block_read(0, bytes);
    log.events.clear();
    // Reopening while the hold still exists releases the old handle's lock at once. The new
    // handle's lock is taken straight after it.
    ASSERT_EQ(context->init(kVid, kPid, 0), kOk);
    EXPECT_EQ(log.events, (std::vector<std::string>{"unlock", "lock"}));
}

}  // namespace
}  // namespace quoll::test
