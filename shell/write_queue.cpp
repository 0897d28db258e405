/*
 * Holds pending writes in a deque in arrival order. Adding a request that names a setting first
 * drops any waiting request of the same family and setting.
 */
#include "shell/write_queue.h"

#include <algorithm>
#include <utility>

namespace shell {

void WriteQueue::Add(DeviceFamily family, PendingWrite write) {
    // With family A's requests waiting as [A dpi, A mode], a new A dpi request gives [A mode, A
    // dpi]. The same setting for another family is kept.
    if (!write.setting.empty())
        std::erase_if(entries_, [&](const Entry& waiting) {
            return waiting.family == family && waiting.write.setting == write.setting;
        });
    entries_.push_back(Entry{family, std::move(write)});
}

std::optional<WriteQueue::Entry> WriteQueue::TakeNext() {
    if (entries_.empty()) return std::nullopt;
    Entry next = std::move(entries_.front());
    entries_.pop_front();
    return next;
}

}  // namespace shell
