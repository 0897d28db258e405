// Fuzz target: macro file records and the step rows read from them, fed
// with arbitrary bytes. Whatever a file holds, the macros read from it fit
// a record, and writing them out reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "key_macro/macro_hex_file.h"
#include "key_macro/macro_steps.h"

namespace {
// Says which property broke before stopping, so a crash names its cause.
void Require(bool holds, int line) {
    if (holds) return;
    std::fprintf(stderr, "macro_hex_fuzz: property at line %d broken\n", line);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace key_macro;
    const std::span<const std::uint8_t> bytes(data, size);
    const MacroList macros = DecodeMacroRecords(bytes);
    Require(macros.size() == std::min(size / kMacroRecordBytes, kMaxMacroRecords), __LINE__);
    for (const MacroEntryPtr& macro : macros) {
        Require(!macro->name.empty() && macro->name.size() <= kMacroNameUnits, __LINE__);
        Require(macro->events.size() <= kMacroEventBytes, __LINE__);
        Require(macro->events.empty() || macro->events.back() == 0x00, __LINE__);
        // Rows read from the events make events of their own that read back as the same rows.
        const MacroSteps steps = DecodeMacroSteps(macro->events);
        const std::vector<std::uint8_t> again = EncodeMacroSteps(steps.steps, steps.loop);
        const MacroSteps back = DecodeMacroSteps(again);
        Require(back.steps == steps.steps, __LINE__);
        Require(MacroSizeCount(steps.steps) >= static_cast<int>(again.size()), __LINE__);
    }
    const MacroList reread = DecodeMacroRecords(EncodeMacroRecords(macros));
    Require(reread.size() == macros.size(), __LINE__);
    // A record without events is written as a bare terminator: the same empty macro.
    const std::vector<std::uint8_t> bare{0x00};
    for (std::size_t i = 0; i < macros.size(); ++i) {
        const auto& events = macros[i]->events.empty() ? bare : macros[i]->events;
        Require(reread[i]->name == macros[i]->name && reread[i]->events == events, __LINE__);
    }
    return 0;
}
