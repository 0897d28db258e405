/*
 * Turns an effect item's user-data string into one show/hide rule per parameter group.
 * ParseGroupRules cuts the string into ';'-ended parts and gives up unless their count equals the
 * group count. RuleOf then classifies each part, splitting a named part into '.'-ended pieces and
 * ','-ended names.
 */
#include "quoll_page/strip_group_rules.h"

#include <algorithm>

namespace quoll_page {
namespace {

constexpr std::string_view kAll = "all-";
constexpr std::string_view kShown = "-true";
constexpr std::string_view kHidden = "-false";

// The pieces each ended by `end`; text after the last one is ignored.
std::vector<std::string_view> EndedPieces(std::string_view text, char end) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = text.find(end); at != std::string_view::npos; at = text.find(end)) {
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    return pieces;
}

// Only the first occurrence is removed; a piece without the marker comes back unchanged.
std::string WithoutFirst(std::string_view piece, std::string_view marker) {
    std::string text(piece);
    if (const std::size_t at = text.find(marker); at != std::string::npos) text.erase(at, marker.size());
    return text;
}

// Each name needs a closing ',': "a,b," gives {a, b}, "a,b" gives only {a}, and the empty name
// between ",," is dropped.
std::vector<std::string> Names(const std::string& list) {
    std::vector<std::string> names;
    for (std::string_view name : EndedPieces(list, ','))
        if (!name.empty()) names.emplace_back(name);
    return names;
}

GroupRule RuleOf(std::string_view part) {
    GroupRule rule;
    // Any part containing "all-" is a whole-group rule, and it is ShowAll only if "-true" also
    // appears, so "all-false" or any other tail gives HideAll.
    if (part.find(kAll) != std::string_view::npos) {
        rule.kind = part.find(kShown) != std::string_view::npos ? GroupRule::Kind::ShowAll
                                                                : GroupRule::Kind::HideAll;
        return rule;
    }
    rule.kind = GroupRule::Kind::Named;
    std::string compact(part);
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    // Spaces go first, so "a, b,-true." lists a and b. A piece holding both markers counts as
    // shown, and a later piece of the same kind replaces the earlier list.
    for (std::string_view piece : EndedPieces(compact, '.')) {
        if (piece.find(kShown) != std::string_view::npos)
            rule.shown = Names(WithoutFirst(piece, kShown));
        else if (piece.find(kHidden) != std::string_view::npos)
            rule.hidden = Names(WithoutFirst(piece, kHidden));
    }
    return rule;
}

}  // namespace

std::optional<std::vector<GroupRule>> ParseGroupRules(std::string_view userData, int groupCount) {
    const std::vector<std::string_view> parts = EndedPieces(userData, ';');
    // "all-true;x,-true.;" has two parts and so parses only for groupCount 2; text after the last
    // ';' is not counted.
    if (static_cast<int>(parts.size()) != groupCount) return std::nullopt;
    std::vector<GroupRule> rules;
    rules.reserve(parts.size());
    for (std::string_view part : parts) rules.push_back(RuleOf(part));
    return rules;
}

}  // namespace quoll_page
