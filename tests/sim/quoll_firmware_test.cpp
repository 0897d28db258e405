/*
 * Drives the simulated Quoll controller the way the host does, with 8-byte feature reports. A set
 * that starts with 0x40 carries a command, a set that starts with 0x41 carries seven data bytes of
 * a transfer, and a get of a 0x41 report fetches the next answer. A table of report sequences
 * checks the answers and the memory left behind. Further tests cover checksum mending on short
 * writes, the identify answer, when handlers run, the logs, fault plans during transfers, and the
 * profile and level buttons.
 */
#include "quoll_firmware.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>

#include "image_checksums.h"

namespace quoll::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// Memory whose every byte tells its address apart from its neighbours'.
ConfigMemory patterned_memory() {
    ConfigMemory m{};
    // Byte i holds (7i + 3) mod 256. Because 7 is odd, any 256 consecutive addresses hold
    // different values and neighbours always differ by 7, so a misplaced or missing byte shows.
    for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<uint8_t>(i * 7 + 3);
    return m;
}

Bytes memory_at(const QuollFirmware& fw, size_t address, size_t length) {
    const auto m = fw.memory();
    // The caller keeps address + length within the memory.
    return Bytes(m.begin() + address, m.begin() + address + length);
}

Bytes pattern_at(size_t address, size_t length) {
    const auto m = patterned_memory();
    return Bytes(m.begin() + address, m.begin() + address + length);
}

Bytes get41(QuollFirmware& fw, bool* accepted = nullptr) {
    Bytes report{0x41, 0, 0, 0, 0, 0, 0, 0};
    // get_feature fills the report in place; when it refuses, the zeros set here come back
    // unchanged.
    const bool ok = fw.get_feature(report);
    if (accepted) *accepted = ok;
    return report;
}

// Report sequences as the host library sends them, with the answers and the
// memory they must leave behind.
struct Step {
    // Steps are sets by default; a get step sends a 0x41 report and checks its answer only when
    // one is given.
    bool set = true;  // false: a get of the report in `report`
    Bytes report;
    bool accepted = true;
    Bytes answer = {};  // for gets; empty = not checked
};

struct MemoryExpectation {
    size_t address;
    Bytes bytes;
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<MemoryExpectation> memory;
};

Step set(Bytes r, bool accepted = true) {
    return {true, std::move(r), accepted, {}};
}
Step get(Bytes answer, bool accepted = true) {
    return {false, {0x41, 0, 0, 0, 0, 0, 0, 0}, accepted, std::move(answer)};
}
// Prefixes seven bytes with 0x41 to make one data report.
Bytes data(Bytes seven) {
    seven.insert(seven.begin(), 0x41);
    return seven;
}
// The expected answer to one get: 0x41, then n pattern bytes from address, zero-filled to 8 bytes.
// n is 7 except for a short last chunk, such as 3 bytes of a 10-byte read.
Bytes chunk_answer(size_t address, size_t n) {
    Bytes a{0x41};
    auto p = pattern_at(address, n);
    a.insert(a.end(), p.begin(), p.end());
    a.resize(8, 0);
    return a;
}
// The answer when nothing is pending or the transfer is spent.
const Bytes kZeros{0x41, 0, 0, 0, 0, 0, 0, 0};

class FirmwareSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(FirmwareSequence, AnswersAndMemory) {
    const auto& c = GetParam();
    QuollFirmware fw(patterned_memory(), Layout::Classic);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const auto& step = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        if (step.set) {
            // A set reports only whether it was accepted; a get also fills report with the answer.
            EXPECT_EQ(fw.set_feature(step.report), step.accepted);
        } else {
            Bytes report = step.report;
            EXPECT_EQ(fw.get_feature(report), step.accepted);
            if (!step.answer.empty()) {
                EXPECT_EQ(report, step.answer);
            }
        }
    }
    // Memory is checked once, after every step, so each expectation covers what the whole sequence
    // left behind.
    for (const auto& m : c.memory)
        EXPECT_EQ(memory_at(fw, m.address, m.bytes.size()), m.bytes) << "at " << m.address;
}

// Command reports read 0x40, the command, address high, address low, then length high and low. The
// short write (0x05) takes its address in byte 3, up to three bytes in 4 to 6, and their count, 1
// to 3, in byte 7. Traced: a 10-byte read at 0x100 answers 7 bytes, then 3 padded; a 16-byte write
// at 1008 stores 7, 7, then 2 bytes; memory ends at 0x800, since 0x7F9 + 7 is accepted and 0x7FA +
// 7 refused; a new command ends any transfer under way.
INSTANTIATE_TEST_SUITE_P(
    Commands, FirmwareSequence,
    ::testing::Values(
        SequenceCase{"ShortWriteStoresCountBytesOnly",
                     {set({0x40, 0x05, 0x00, 0x00, 0x12, 0x34, 0x00, 0x02})},
                     {{0, {0x12, 0x34}}, {2, pattern_at(2, 1)}}},
        SequenceCase{"ShortWriteOfThreeAtTheLastShortAddress",
                     {set({0x40, 0x05, 0x00, 0xFF, 0xA1, 0xA2, 0xA3, 0x03})},
                     {{255, {0xA1, 0xA2, 0xA3}}}},
        SequenceCase{"ShortWriteWithBadCountIsRefused",
                     {set({0x40, 0x05, 0x00, 0x10, 0xA1, 0xA2, 0xA3, 0x00}, false),
                      set({0x40, 0x05, 0x00, 0x10, 0xA1, 0xA2, 0xA3, 0x04}, false)},
                     {{16, pattern_at(16, 4)}}},
        SequenceCase{"BlockReadAnswersChunksAndPadsTheLast",
                     {set({0x40, 0x09, 0x01, 0x00, 0x00, 0x0A, 0x00, 0x00}),
                      get(chunk_answer(0x100, 7)), get(chunk_answer(0x107, 3)), get(kZeros)},
                     {}},
        SequenceCase{"StateReadAnswersLikeABlockRead",
                     {set({0x40, 0x06, 0x00, 0xA4, 0x00, 0x1C, 0x00, 0x00}),
                      get(chunk_answer(164, 7)), get(chunk_answer(171, 7)),
                      get(chunk_answer(178, 7)), get(chunk_answer(185, 7)), get(kZeros)},
                     {}},
        SequenceCase{"BlockWriteLastChunkPaddingIsNotStored",
                     {set({0x40, 0x07, 0x03, 0xF0, 0x00, 0x10, 0x00, 0x00}),
                      set(data({1, 2, 3, 4, 5, 6, 7})), set(data({8, 9, 10, 11, 12, 13, 14})),
                      set(data({15, 16, 10, 11, 12, 13, 14}))},
                     {{1008, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
                      {1024, pattern_at(1024, 5)}}},
        SequenceCase{"DataAfterACompleteWriteIsRefused",
                     {set({0x40, 0x07, 0x00, 0x20, 0x00, 0x01, 0x00, 0x00}),
                      set(data({0xAA, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB})),
                      set(data({0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}), false)},
                     {{0x20, {0xAA}}, {0x21, pattern_at(0x21, 7)}}},
        SequenceCase{
            "NewCommandAbortsAWrite",
            {set({0x40, 0x07, 0x02, 0x00, 0x00, 0x0E, 0x00, 0x00}),
             set(data({1, 2, 3, 4, 5, 6, 7})),
             set({0x40, 0x09, 0x02, 0x00, 0x00, 0x07, 0x00, 0x00}),
             get({0x41, 1, 2, 3, 4, 5, 6, 7}), set(data({8, 9, 10, 11, 12, 13, 14}), false)},
            {{0x207, pattern_at(0x207, 7)}}},
        SequenceCase{
            "NewCommandAbortsARead",
            {set({0x40, 0x09, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00}), get(chunk_answer(0, 7)),
             set({0x40, 0x01, 0x07, 0x9F, 0x00, 0x00, 0x00, 0x00}), get(kZeros)},
            {}},
        SequenceCase{"IdentifyAnswersOnceThenZeros",
                     {set({0x40, 0x0D, 0, 0, 0, 0, 0, 0}),
                      get({0x41, 0x45, 0x3A, 0x80, 0, 0, 0, 0}), get(kZeros)},
                     {}},
        SequenceCase{"GetWithNothingPendingAnswersZeros", {get(kZeros)}, {}},
        SequenceCase{
            "TransfersPastTheEndAreRefused",
            {set({0x40, 0x09, 0x07, 0xFF, 0x00, 0x02, 0x00, 0x00}, false),
             set({0x40, 0x07, 0x07, 0xFA, 0x00, 0x07, 0x00, 0x00}, false),
             set({0x40, 0x09, 0x07, 0xF9, 0x00, 0x07, 0x00, 0x00}), get(chunk_answer(0x7F9, 7))},
            {}},
        SequenceCase{"MalformedReportsAreRefused",
                     {set({0x40, 0x02, 0, 0, 0, 0, 0, 0}, false),  // unknown command
                      set({0x40, 0x05, 0x00, 0x00, 0x99}, false),  // short report
                      set({0x43, 0x05, 0x00, 0x00, 0x99, 0x00, 0x00, 0x01}, false),
                      set(data({1, 2, 3, 4, 5, 6, 7}), false),          // data, no transfer
                      {false, {0x40, 0, 0, 0, 0, 0, 0, 0}, false, {}},  // get of a command
                      {false, {0x41, 0, 0}, false, {}}},                // short get
                     {{0, pattern_at(0, 8)}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The host sends short writes without their block's checksum; the controller
// mends the checksum of the settings or state block the bytes land in.
TEST(Firmware, ShortWritesKeepBlockChecksumsRight) {
    auto sealed = patterned_memory();
    // Sealed first so every block's checksum is right before the writes.
    seal_image(sealed, Layout::Classic);
    QuollFirmware fw(sealed, Layout::Classic);
    // 0, 43 and 160 land in the settings block (bytes 0 to 162, checksum at 163), and 164, 166 and
    // 188 in the state block (164 to 190, checksum at 191). A three-byte write at 160 ends at 162,
    // just before its checksum.
    for (uint8_t address : {0, 43, 160, 164, 166, 188}) {
        ASSERT_TRUE(fw.set_feature(Bytes{0x40, 0x05, 0x00, address, 0x5C, 0x5D, 0x5E, 0x03}));
        EXPECT_TRUE(image_checksums_valid(fw.memory(), Layout::Classic)) << "at " << int(address);
    }
    // A write of the checksum byte itself stays as written, and key tables
    // are the host's to seal.
    ASSERT_TRUE(fw.set_feature(Bytes{0x40, 0x05, 0x00, 163, 0x01, 0x00, 0x00, 0x01}));
    // A direct write of byte 163 is stored as given, not recomputed.
    EXPECT_EQ(fw.memory()[163], 0x01);
    ASSERT_TRUE(fw.set_feature(Bytes{0x40, 0x05, 0x00, 200, 0x01, 0x00, 0x00, 0x01}));
    // Byte 200 lies in key table 1 (192 to 240), which the controller does not reseal, so that
    // block's checksum no longer matches.
    EXPECT_FALSE(block_valid(fw.memory(), kKeyTableBlocks[0]));
}

TEST(Firmware, IdentifyAnswerFollowsTheLayoutUnlessSet) {
    const ConfigMemory zero{};
    // The Classic default is 45 3A 80; Strip answers 60 3A C0 until set_identify_answer replaces
    // it.
    EXPECT_EQ(default_identify_answer(Layout::Classic), (std::array<uint8_t, 3>{0x45, 0x3A, 0x80}));
    QuollFirmware strip(zero, Layout::Strip);
    const Bytes identify{0x40, 0x0D, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(strip.set_feature(identify));
    EXPECT_EQ(get41(strip), (Bytes{0x41, 0x60, 0x3A, 0xC0, 0, 0, 0, 0}));
    strip.set_identify_answer({0x3E, 0x3A, 0x80});
    ASSERT_TRUE(strip.set_feature(identify));
    EXPECT_EQ(get41(strip), (Bytes{0x41, 0x3E, 0x3A, 0x80, 0, 0, 0, 0}));
}

// The handlers run outside the lock: they may call back into the firmware.
TEST(Firmware, HandlersRunAfterTheChangeAndOutsideTheLock) {
    QuollFirmware fw(patterned_memory(), Layout::Classic);
    std::vector<uint8_t> seen_at_0;
    int resets = 0;
    // The handler reads memory through fw, which only works when it is called outside the lock.
    // Recording byte 0 shows which write each call follows.
    fw.on_memory_changed([&] { seen_at_0.push_back(fw.memory()[0]); });
    fw.on_reset([&] {
        ++resets;
        // Calls back into the firmware from inside the reset handler.
        fw.register_writes();
    });

    ASSERT_TRUE(fw.set_feature(Bytes{0x40, 0x05, 0x00, 0x00, 0x11, 0x00, 0x00, 0x01}));
    // A block write reports once, when its last chunk is in.
    ASSERT_TRUE(fw.set_feature(Bytes{0x40, 0x07, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00}));
    ASSERT_TRUE(fw.set_feature(data({0x22, 0, 0, 0, 0, 0, 0})));
    // After the first of two chunks, only the short write's 0x11 has been reported.
    EXPECT_EQ(seen_at_0, (Bytes{0x11}));
    ASSERT_TRUE(fw.set_feature(data({0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(seen_at_0, (Bytes{0x11, 0x22}));
    // An aborted write that stored something reports too; reads never do.
    ASSERT_TRUE(fw.set_feature(Bytes{0x40, 0x07, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00}));
    ASSERT_TRUE(fw.set_feature(data({0x33, 0, 0, 0, 0, 0, 0})));
    // The read command cuts off the write after its first chunk, and the stored 0x33 is reported
    // then.
    ASSERT_TRUE(fw.set_feature(Bytes{0x40, 0x09, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00}));
    // Answering the read adds no report.
    get41(fw);
    EXPECT_EQ(seen_at_0, (Bytes{0x11, 0x22, 0x33}));

    // Command 0x0E runs the reset handler once and is not a memory change, so the count stays at
    // three.
    EXPECT_TRUE(fw.set_feature(Bytes{0x40, 0x0E, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(seen_at_0.size(), 3u);
}

TEST(Firmware, RecordsRegisterWritesAndEveryReport) {
    QuollFirmware fw(patterned_memory(), Layout::Strip);
    // A register write (0x01) is logged as the values in bytes 2, 3 and 4.
    fw.set_feature(Bytes{0x40, 0x01, 0x07, 0xC4, 0x05, 0x00, 0x00, 0x00});
    fw.set_feature(Bytes{0x40, 0x01, 0x06, 0x92, 0x80, 0x00, 0x00, 0x00});
    // 0x7F is refused but still logged, as index 2.
    fw.set_feature(Bytes{0x40, 0x7F, 0, 0, 0, 0, 0, 0});
    fw.set_feature(Bytes{0x40, 0x0D, 0, 0, 0, 0, 0, 0});
    get41(fw);
    EXPECT_EQ(fw.register_writes(),
              (std::vector<RegisterWrite>{{0x07, 0xC4, 0x05}, {0x06, 0x92, 0x80}}));

    const auto log = fw.report_log();
    // Five entries: four sets from the host and the identify answer, which is logged as not coming
    // from the host.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_TRUE(log[2].from_host);
    EXPECT_FALSE(log[2].accepted);
    EXPECT_FALSE(log[4].from_host);
    EXPECT_EQ(log[4].bytes, (Bytes{0x41, 0x60, 0x3A, 0xC0, 0, 0, 0, 0}));

    fw.clear_logs();
    EXPECT_TRUE(fw.register_writes().empty());
    EXPECT_TRUE(fw.report_log().empty());
}

// The host's block write: resend a refused chunk up to five more times.
void host_block_write(QuollFirmware& fw, uint16_t address, const Bytes& bytes) {
    ASSERT_TRUE(fw.set_feature(Bytes{0x40, 0x07, static_cast<uint8_t>(address >> 8),
                                     static_cast<uint8_t>(address), 0x00,
                                     static_cast<uint8_t>(bytes.size()), 0x00, 0x00}));
    for (size_t at = 0; at < bytes.size(); at += 7) {
        Bytes report{0x41};
        // The last chunk is zero-padded; the controller stores only the requested length.
        for (size_t i = 0; i < 7; ++i) report.push_back(at + i < bytes.size() ? bytes[at + i] : 0);
        bool sent = false;
        // Up to six tries (the first send and five resends), stopping at the first one accepted.
        for (int attempt = 0; attempt < 6 && !sent; ++attempt) sent = fw.set_feature(report);
        // In a void helper, ASSERT returns from the helper only; the calling test carries on.
        ASSERT_TRUE(sent);
    }
}

Bytes counting(size_t n, uint8_t from) {
    Bytes b(n);
    // counting(21, 1) gives the bytes 1 to 21.
    std::iota(b.begin(), b.end(), from);
    return b;
}

TEST(FirmwareFaults, RefusedSetHasNoEffectSoARetryLandsOnTheSameChunk) {
    QuollFirmware fw(patterned_memory(), Layout::Classic);
    // Report 1 is the command, 2 the first chunk, 3 the second chunk (refused), 4 its resend and 5
    // the third chunk, so every byte still lands.
    fw.set_faults({.refuse_every_nth_report = 3});
    host_block_write(fw, 0x300, counting(21, 1));
    EXPECT_EQ(memory_at(fw, 0x300, 21), counting(21, 1));
    // Index 2 is report 3, the refused one.
    EXPECT_FALSE(fw.report_log()[2].accepted);
}

TEST(FirmwareFaults, DroppedWriteChunkLeavesMemoryAsItWas) {
    QuollFirmware fw(patterned_memory(), Layout::Classic);
    // Every second data report is dropped but still accepted, so the host never resends it: the
    // second chunk, bytes 7 to 13, keeps its old pattern.
    fw.set_faults({.drop_every_nth_data_report = 2});
    host_block_write(fw, 0x300, counting(21, 1));
    auto expected = counting(21, 1);
    const auto old = pattern_at(0x307, 7);
    std::copy(old.begin(), old.end(), expected.begin() + 7);
    EXPECT_EQ(memory_at(fw, 0x300, 21), expected);
}

TEST(FirmwareFaults, ReadLosesOnlyTheFaultyChunk) {
    // Dropped: answered as zeros. Refused: the host gets nothing, and the
    // next get already answers the chunk after it.
    QuollFirmware dropping(patterned_memory(), Layout::Classic);
    dropping.set_faults({.drop_every_nth_data_report = 2});
    // Reads 0x15 = 21 bytes from 0x10, in chunks at 0x10, 0x17 and 0x1E.
    ASSERT_TRUE(dropping.set_feature(Bytes{0x40, 0x09, 0x00, 0x10, 0x00, 0x15, 0x00, 0x00}));
    EXPECT_EQ(get41(dropping), chunk_answer(0x10, 7));
    // The second data report, for 0x17, is dropped and answered with zeros.
    EXPECT_EQ(get41(dropping), kZeros);
    EXPECT_EQ(get41(dropping), chunk_answer(0x1E, 7));

    QuollFirmware refusing(patterned_memory(), Layout::Classic);
    refusing.set_faults({.refuse_every_nth_report = 3});
    // The command is report 1, so the second get is report 3 and is refused; its chunk at 0x17 is
    // used up all the same.
    ASSERT_TRUE(refusing.set_feature(Bytes{0x40, 0x09, 0x00, 0x10, 0x00, 0x15, 0x00, 0x00}));
    EXPECT_EQ(get41(refusing), chunk_answer(0x10, 7));
    bool accepted = true;
    EXPECT_EQ(get41(refusing, &accepted), kZeros);  // untouched buffer
    EXPECT_FALSE(accepted);
    EXPECT_EQ(get41(refusing), chunk_answer(0x1E, 7));
}

uint8_t state_checksum(const ConfigMemory& m) {
    // The same rule as the block checksums: bytes 164 to 190 summed, the low byte XORed with 0x5A,
    // stored at 191.
    const int sum = std::accumulate(m.begin() + 164, m.begin() + 191, 0);
    return static_cast<uint8_t>(sum & 0xFF) ^ 0x5A;
}

TEST(FirmwareButtons, UpdateTheStateBlockAndAnswerAnInputReport) {
    auto initial = patterned_memory();
    // The high nibble 0xA is the companion; the low nibble holds the profile.
    initial[164] = 0xA1;
    QuollFirmware fw(initial, Layout::Classic);
    int changes = 0;
    fw.on_memory_changed([&] { ++changes; });

    // The press answers with a 0x42 input report carrying the button number, and puts 2 in the low
    // nibble, so 0xA1 becomes 0xA2.
    EXPECT_EQ(fw.press_profile_button(2), (Bytes{0x42, 0x01, 0x02, 0, 0, 0, 0, 0}));
    auto m = fw.memory();
    EXPECT_EQ(m[164], 0xA2);  // companion nibble kept
    EXPECT_EQ(m[191], state_checksum(m));

    EXPECT_EQ(fw.press_dpi_button(3), (Bytes{0x42, 0x01, 0x03, 0, 0, 0, 0, 0}));
    m = fw.memory();
    // Level button 3 stores 2, its number less one, in byte 166.
    EXPECT_EQ(m[166], 2);
    EXPECT_EQ(m[191], state_checksum(m));
    // One change report per press.
    EXPECT_EQ(changes, 2);

    // Everything outside the two bytes and the checksum is left alone.
    m[164] = initial[164];
    m[166] = initial[166];
    m[191] = initial[191];
    EXPECT_EQ(m, initial);
}

}  // namespace
}  // namespace quoll::sim
