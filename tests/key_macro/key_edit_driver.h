#pragma once
// Acts on the key assignment dialog from inside its modal loop: once the
// dialog shows, the script runs on it (and usually ends it with a click).

#include <QTimer>
#include <functional>
#include <utility>

#include "key_macro/key_edit_quoll.h"

namespace key_macro::test {

class KeyEditDriver {
  public:
    explicit KeyEditDriver(std::function<void(KeyEdit_Quoll&)> script)
        : script_(std::move(script)) {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* dialog = dynamic_cast<KeyEdit_Quoll*>(
                kit::CWindowWnd::FromHandle(kit::FindWindow("KeyEdit_Quoll")));
            if (!dialog) return;
            poll_.stop();
            script_(*dialog);
        });
        poll_.start();
    }

    // Ends the dialog as a click on `button` would.
    static void Click(KeyEdit_Quoll& dialog, std::string_view button) {
        kit::CPaintManagerUI& pm = dialog.GetPaintManager();
        pm.SendNotify(pm.FindControl(button), kit::DUI_MSGTYPE_CLICK);
    }

  private:
    std::function<void(KeyEdit_Quoll&)> script_;
    QTimer poll_;
};

}  // namespace key_macro::test
