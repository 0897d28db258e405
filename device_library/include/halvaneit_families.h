/*
 * Builds a compile-time table of device-family facts by expanding each HALVANEIT_FAMILY row of
 * halvaneit_families.def into a FamilyRow. A static_assert then checks that the rows are numbered
 * 1, 2, ... in order. familyRow looks a row up by number. The family namespace names each row by
 * indexing number - 1, which is only right because of that check. The same .def file is expanded
 * again with HALVANEIT_REPORT to declare the report-id constants.
 */
#pragma once
/* The device families' facts as a C++ table, from halvaneit_families.def. */

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace halvaneit {

#ifdef _WIN32
// String-literal concatenation builds the file name at compile time: a library "X" becomes "X.dll"
// here and "libX.so" in the branch below.
#define HALVANEIT_LIBRARY_FILE(library) library ".dll"
#else
#define HALVANEIT_LIBRARY_FILE(library) "lib" library ".so"
#endif

struct FamilyRow {
    int number;
    int messageSlot;
    std::string_view name;
    std::string_view suffix;
    // Both notification names come from one .def column: a data_notice "X" gives "READ_X" here and
    // "WRITE_X" in the next field.
    std::string_view readNotification;
    std::string_view writeNotification;
    std::string_view connectErrorNotification;
    std::string_view pageTag;
    std::string_view library;      // without "lib" and the file ending
    std::string_view libraryFile;  // as it lies beside the program
    uint16_t vendorId;
    uint16_t productId;
    // Both flags come from numeric .def columns, where any non-zero value means true.
    bool configurableIds;
    bool macroLists;
};

// The element type and length are deduced from the expanded rows, so adding a row to the .def file
// grows the table with no other change.
inline constexpr std::array kFamilies{
#define HALVANEIT_FAMILY(id, number, slot, name, suffix, data_notice, connect_error_notice, page_tag, page_class, \
                         library, vid, pid, configurable, lists)                                              \
    FamilyRow{number,                                                                                     \
              slot,                                                                                       \
              name,                                                                                       \
              suffix,                                                                                     \
              "READ_" data_notice,                                                                        \
              "WRITE_" data_notice,                                                                       \
              connect_error_notice,                                                                       \
              page_tag,                                                                                   \
              library,                                                                                    \
              HALVANEIT_LIBRARY_FILE(library),                                                            \
              vid,                                                                                        \
              pid,                                                                                        \
              configurable != 0,                                                                          \
              lists != 0},
#include "halvaneit_families.def"
};

// Rows stand in the order of their numbers, 1 up.
constexpr bool rowsInNumberOrder() {
    // Row i, counted from 0, must carry number i + 1. A .def numbered 1, 3 fails at i = 1.
    for (std::size_t i = 0; i < kFamilies.size(); ++i)
        if (kFamilies[i].number != static_cast<int>(i) + 1) return false;
    return true;
}
// The family:: references below index by number - 1, so a misnumbered .def must stop the build
// here rather than bind names to the wrong rows.
static_assert(rowsInNumberOrder(), "halvaneit_families.def: rows must be numbered 1, 2, ... in order");

// The row of family `number`; nullptr for 0 ("all") or an unknown number.
constexpr const FamilyRow* familyRow(int number) {
    // A linear search keeps this usable in constant expressions. Number 0 and any number above the
    // last row fall through to nullptr.
    for (const FamilyRow& row : kFamilies)
        if (row.number == number) return &row;
    return nullptr;
}

namespace family {
// Each id becomes a reference to its row at index number - 1, e.g. number 1 is kFamilies[0].
#define HALVANEIT_FAMILY(id, number, ...) inline constexpr const FamilyRow& id = kFamilies[number - 1];
#include "halvaneit_families.def"
}  // namespace family

// Each HALVANEIT_REPORT(id, number) row declares a constant k<id>ReportId. For example, id Command
// gives halvaneit::kCommandReportId, which command_protocol.h reads.
#define HALVANEIT_REPORT(id, number) inline constexpr uint8_t k##id##ReportId = number;
#include "halvaneit_families.def"

}  // namespace halvaneit
