// The write requests waiting for the worker: kept in order, a request for a
// setting that already waits replacing that one at the end of the queue.

#include "shell/write_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

PendingWrite Request(int code, std::string setting, int tag) { return PendingWrite{code, std::move(setting), tag}; }

std::vector<int> TagsInOrder(WriteQueue& queue) {
    std::vector<int> tags;
    while (auto next = queue.TakeNext()) tags.push_back(std::any_cast<int>(next->write.work));
    return tags;
}

TEST(WriteQueueTest, KeepsEveryRequestInOrderAndReplacesOnlyTheSameSettingOfTheSameFamily) {
    WriteQueue queue;
    queue.Add(DeviceFamily::Quoll, Request(2, "dpi 3 1", 1));
    queue.Add(DeviceFamily::Quoll, Request(1, "1", 2));
    queue.Add(DeviceFamily::Tarsel, Request(2, "dpi 3 1", 3));  // another mouse's level 3
    queue.Add(DeviceFamily::Quoll, Request(2, "dpi 4 1", 4));   // another level
    queue.Add(DeviceFamily::Quoll, Request(2, "dpi 3 2", 5));   // level 3's colour, not its value
    queue.Add(DeviceFamily::Quoll, Request(3, "", 6));          // never folded: key writes
    queue.Add(DeviceFamily::Quoll, Request(3, "", 7));
    ASSERT_EQ(queue.Size(), 7u);
    // Level 3's value again: the first request goes, the newest comes last,
    // after everything the user did before it.
    queue.Add(DeviceFamily::Quoll, Request(2, "dpi 3 1", 8));
    queue.Add(DeviceFamily::Quoll, Request(1, "1", 9));
    EXPECT_EQ(queue.Entries().back().family, DeviceFamily::Quoll);
    EXPECT_EQ(TagsInOrder(queue), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.TakeNext());
}

}  // namespace
}  // namespace shell
