#pragma once
// What a page's worker hands to the user-interface thread: filled under a
// lock on the worker, taken whole on the user-interface thread.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/ui_lib.h"
#include "shell/device_page.h"
#include "shell/localisation.h"
#include "shell/shell_messages.h"

namespace families {

// What every mouse page's worker reports; a page may add its own fields.
template <class Model>
struct PageNews {
    std::optional<Model> model;  // a read's result
    bool writeDone = false;
    std::vector<std::string> notices;        // language keys
    std::vector<std::string> confirmations;  // language keys
};

template <class News>
class PageInbox {
  public:
    template <class Fill>
    void Hand(Fill&& fill) {
        std::lock_guard lock(mutex_);
        fill(news_);
    }
    // Hands the news over and, with `announce`, posts the page's refresh
    // message to `owner`, so that the page takes it soon.
    template <class Fill>
    void Hand(Fill&& fill, bool announce, kit::WindowHandle owner, shell::DeviceFamily family) {
        Hand(std::forward<Fill>(fill));
        if (announce) kit::PostMessage(owner, shell::kMsgPageRefresh, static_cast<kit::WPARAM>(family));
    }
    News Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(news_, News{});
    }
    // Takes the news the way every mouse page does: a read model replaces
    // `model`, a finished write calls `writeDone`, each notice is told and
    // each confirmation shown in the interface language. The news stays the
    // caller's for the rest.
    template <class Model>
    News TakeInto(Model& model, const std::function<void()>& writeDone,
                  const std::function<void(const std::string& text)>& tell,
                  const std::function<void(const std::string& text)>& confirm = {}) {
        News news = Take();
        if (news.model) model = std::move(*news.model);  // stays engaged
        if (news.writeDone && writeDone) writeDone();
        for (const std::string& key : news.notices)
            if (tell) tell(shell::Localisation::LookUp(key));
        for (const std::string& key : news.confirmations)
            if (confirm) confirm(shell::Localisation::LookUp(key));
        return news;
    }

  private:
    std::mutex mutex_;
    News news_;
};

}  // namespace families
