// Runs the fuzz entry point without libFuzzer: over the recorded descriptors,
// all their cuts, and seeded random mutations for a bounded time. A sanitizer
// build turns any read past the input into a failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "recorded_descriptors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace quoll::hid {
namespace {

// Each input in a buffer of its exact size, so that a sanitizer sees the end.
void run_one(const std::vector<uint8_t>& input) {
    const auto copy = std::make_unique<uint8_t[]>(input.size());
    std::copy(input.begin(), input.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), input.size());
}

std::vector<uint8_t> mutate(std::vector<uint8_t> input,
                            const std::vector<std::vector<uint8_t>>& corpus, std::mt19937& random) {
    auto pick = [&](size_t bound) {
        return std::uniform_int_distribution<size_t>(0, bound)(random);
    };
    const size_t steps = 1 + pick(3);
    for (size_t step = 0; step < steps; ++step) {
        switch (pick(5)) {
            case 0:  // flip a bit
                if (!input.empty()) input[pick(input.size() - 1)] ^= uint8_t(1u << pick(7));
                break;
            case 1:  // overwrite a byte, item prefixes included
                if (!input.empty()) input[pick(input.size() - 1)] = uint8_t(pick(255));
                break;
            case 2:  // insert a byte
                input.insert(input.begin() + pick(input.size()), uint8_t(pick(255)));
                break;
            case 3:  // drop a byte
                if (!input.empty()) input.erase(input.begin() + pick(input.size() - 1));
                break;
            case 4:  // cut short
                input.resize(pick(input.size()));
                break;
            default: {  // splice the tail of another descriptor
                const auto& other = corpus[pick(corpus.size() - 1)];
                input.resize(pick(input.size()));
                input.insert(input.end(), other.begin() + pick(other.size()), other.end());
                break;
            }
        }
    }
    return input;
}

TEST(ReportDescriptorFuzz, SurvivesCorpusCutsAndMutations) {
    std::vector<std::vector<uint8_t>> corpus;
    for (const auto recorded : test::recorded_descriptors())
        corpus.emplace_back(recorded.begin(), recorded.end());

    for (const auto& input : corpus) {
        for (size_t size = 0; size <= input.size(); ++size)
            run_one(std::vector<uint8_t>(input.begin(), input.begin() + size));
    }

    // A fixed seed keeps a failure reproducible.
    std::mt19937 random(0x51D0u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    constexpr int kMaxMutations = 200000;
    int mutations = 0;
    while (mutations < kMaxMutations && std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < 256; ++i, ++mutations)
            run_one(mutate(corpus[random() % corpus.size()], corpus, random));
    }
    RecordProperty("mutations", mutations);
}

}  // namespace
}  // namespace quoll::hid
