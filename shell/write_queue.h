#pragma once
// The write requests waiting for the worker, in the order the user made
// them. A request for a setting that a waiting request already writes
// replaces that one and takes its place at the end: the newest value is
// sent, and after every other edit made before it, so that no request sends
// older values behind it. Requests for different settings are all kept.
// UI thread only.

#include <cstddef>
#include <deque>
#include <optional>

#include "shell/device_family.h"
#include "shell/pending_write.h"

namespace shell {

class WriteQueue {
  public:
    struct Entry {
        DeviceFamily family = DeviceFamily::All;
        PendingWrite write;
    };

    void Add(DeviceFamily family, PendingWrite write);
    // The oldest request, taken out; none when the queue is empty.
    std::optional<Entry> TakeNext();
    bool Empty() const { return entries_.empty(); }
    std::size_t Size() const { return entries_.size(); }
    const std::deque<Entry>& Entries() const { return entries_; }

  private:
    std::deque<Entry> entries_;
};

}  // namespace shell
