#pragma once
// What an effect's item user data says about the editor's parameter groups:
// one ';'-ended part per group, each showing or hiding all of its group's
// controls ("all-true" / "all-false") or naming them in '.'-ended pieces
// ("name,name,-true." shown, "name,-false." hidden; unnamed ones keep their
// state).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quoll_page {

struct GroupRule {
    enum class Kind { ShowAll, HideAll, Named };
    Kind kind = Kind::HideAll;
    std::vector<std::string> shown;   // Named: controls (by user data) shown
    std::vector<std::string> hidden;  // Named: controls hidden
};

// The rules for `groupCount` groups, or nothing when the string has another
// number of parts (every control of every group is then hidden).
std::optional<std::vector<GroupRule>> ParseGroupRules(std::string_view userData, int groupCount);

}  // namespace quoll_page
