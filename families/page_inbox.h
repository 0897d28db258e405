#pragma once
// What a page's worker hands to the user-interface thread: filled under a
// lock on the worker, taken whole on the user-interface thread.

#include <mutex>
#include <utility>

namespace families {

template <class News>
class PageInbox {
  public:
    template <class Fill>
    void Hand(Fill&& fill) {
        std::lock_guard lock(mutex_);
        fill(news_);
    }
    News Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(news_, News{});
    }

  private:
    std::mutex mutex_;
    News news_;
};

}  // namespace families
