#pragma once
// Qt-side state of a paint manager; private to the kit.

#include <QFont>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/paint_manager_ui.h"

namespace kit {

struct CPaintManagerUI::Impl {
    struct Timer {
        CControlUI* control = nullptr;
        UINT id = 0;
        std::unique_ptr<QTimer> timer;
    };

    std::string resourceRoot;
    std::map<int, TFontInfo> fonts;
    mutable std::map<std::string, QFont> qfonts;  // by font description
    mutable std::map<std::string, QImage> images;  // by resolved path (+ mask)
    mutable std::map<std::string, bool> missingImages;
    std::map<std::string, std::string> defaults;  // lower-case name -> attribute list
    std::map<std::string, std::vector<CControlUI*>> optionGroups;
    std::map<std::string, std::vector<CControlUI*>> names;  // lower-case name
    std::vector<Timer> timers;
    std::deque<TNotifyUI> asyncQueue;
    bool asyncPosted = false;
    QObject dispatcher;  // target of queued calls; dies with the manager

    QFont Font(const TFontInfo& info) const;
    // The image of a file relative to the resource root, or nullptr.
    // `sharp`: the @2x drawing when the skin has one (its device pixel ratio
    // is 2 then).
    const QImage* Image(const CPaintManagerUI& pm, const std::string& file, const ARGB* mask, bool sharp = false) const;
};

// Scale factor of the manager as a real number.
inline double ScaleOf(const CPaintManagerUI& pm) { return pm.GetScale() / 100.0; }

}  // namespace kit
