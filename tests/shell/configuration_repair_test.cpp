// The repair of a damaged stored configuration: at most two attempts until
// a sound read, a failed attempt repeated at once, a damaged default file
// never tried twice, and the user told once when the repair is given up.

#include "shell/configuration_repair.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace shell {
namespace {

using Outcome = ConfigurationRepair::Outcome;

// One damaged read: what each repair called during it returns, what the
// user is told (nullptr: nothing) and how many repairs were made.
struct Round {
    std::vector<Outcome> outcomes;
    const char* told;
    int repairs;
    bool soundReadAfter = false;
};

struct RepairCase {
    const char* what;
    std::vector<Round> rounds;
};

TEST(ConfigurationRepairTest, IsTriedTwiceAtMostThenTheUserIsToldOnce) {
    const std::vector<RepairCase> cases{
        {"written, and the next read is sound: a later damage is repaired again",
         {{{Outcome::Written}, ConfigurationRepair::kRepaired, 1, true},
          {{Outcome::Written}, ConfigurationRepair::kRepaired, 1, true},
          {{Outcome::Written}, ConfigurationRepair::kRepaired, 1}}},
        {"written twice and still damaged: given up, told once, never written again",
         {{{Outcome::Written}, ConfigurationRepair::kRepaired, 1},
          {{Outcome::Written}, ConfigurationRepair::kRepaired, 1},
          {{}, ConfigurationRepair::kGaveUp, 0},
          {{}, nullptr, 0},
          {{}, nullptr, 0}}},
        {"the device refuses: tried once more at once, then given up",
         {{{Outcome::Failed, Outcome::Failed}, ConfigurationRepair::kGaveUp, 2}, {{}, nullptr, 0}}},
        {"refused once, taken the second time",
         {{{Outcome::Failed, Outcome::Written}, ConfigurationRepair::kRepaired, 2},
          {{}, ConfigurationRepair::kGaveUp, 0}}},
        {"the default file is damaged: not tried again",
         {{{Outcome::FileDamaged}, ConfigurationRepair::kFileDamaged, 1}, {{}, nullptr, 0}}},
        {"given up, then a sound read: repaired again",
         {{{Outcome::Failed, Outcome::Failed}, ConfigurationRepair::kGaveUp, 2, true},
          {{Outcome::Written}, ConfigurationRepair::kRepaired, 1}}},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigurationRepair repair;
        for (std::size_t r = 0; r < c.rounds.size(); ++r) {
            SCOPED_TRACE("damaged read " + std::to_string(r + 1));
            const Round& round = c.rounds[r];
            std::deque<Outcome> outcomes(round.outcomes.begin(), round.outcomes.end());
            int repairs = 0;
            const char* told = repair.OnDamaged([&] {
                ++repairs;
                if (outcomes.empty()) {
                    ADD_FAILURE() << "a repair too many";
                    return Outcome::Failed;
                }
                const Outcome next = outcomes.front();
                outcomes.pop_front();
                return next;
            });
            EXPECT_EQ(repairs, round.repairs);
            EXPECT_STREQ(told, round.told);
            if (round.soundReadAfter) repair.OnSound();
        }
    }
}

}  // namespace
}  // namespace shell
