// Fuzz target: the fire-macro record walk and its write-back, and the
// light-strip effects' user data rules, fed with arbitrary bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mouse/fire_macro_record.h"
#include "quoll_page/strip_group_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quoll_page;
    using namespace mouse;
    std::array<std::uint8_t, kFireMacroRecordBytes> record{};
    std::copy_n(data, std::min(size, record.size()), record.begin());
    const FireRecordFields fields = ParseFireRecord(record);
    for (int at : {fields.gunCountAt, fields.xAt, fields.yAt, fields.shootTimeAt})
        if (at < -1 || at >= kFireMacroRecordBytes) std::abort();
    if (fields.shootTimeAt >= 0 && fields.shootTimeAt + 1 >= kFireMacroRecordBytes) std::abort();
    // Writing back what was read leaves the record as it was.
    auto copy = record;
    WriteFireRecord(copy, fields);
    if (copy != record) std::abort();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int groups : {0, 1, 7})
        if (auto rules = ParseGroupRules(text, groups); rules && static_cast<int>(rules->size()) != groups)
            std::abort();
    return 0;
}
