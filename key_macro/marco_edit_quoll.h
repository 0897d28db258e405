#pragma once
// MarcoEdit_Quoll: the small modal dialog the macro pages ask one value
// with: a name, a yes to a question, a key (captured when it is released),
// a relative movement, a delay or a mouse button. The mode chooses the
// fields; turning the answer into macro steps is the caller's business.

#include <string>

#include "key_macro/step_editor_rules.h"
#include "kit/ui_lib.h"

class MarcoEdit_Quoll : public kit::WindowImplBase {
  public:
    MarcoEdit_Quoll(kit::WindowHandle owner, int mode);
    ~MarcoEdit_Quoll() override;

    // The dialog that is open now, nullptr when none.
    static MarcoEdit_Quoll* Current();

    // Each runs the dialog modally and answers true for OK. The fields open
    // with what the arguments hold and give back what the user left there.
    // Modes 0, 1, 2: the main field's text.
    bool ShowForText(std::string& text);
    // Mode 9: the chosen mouse button's index (-1 when none).
    bool ShowForChoice(int& index);
    // Modes 3, 5, 6: both fields' texts; `value` gets the captured key in
    // mode 3 and the X value in mode 5, and is left alone in mode 6.
    bool ShowForStep(std::string& first, std::string& second, int& value);

    int Mode() const { return mode_; }
    int CapturedKey() const { return capturedKey_; }
    bool IsCapturingKeys() const { return hook_.IsInstalled(); }

  protected:
    std::string GetWindowClassName() const override { return "MarcoEdit_Quoll"; }
    std::string GetSkinFolder() override { return {}; }
    std::string GetSkinFile() override { return "XML\\MarcoEdit_Quoll.xml"; }
    void InitWindow() override;
    void Notify(kit::TNotifyUI& msg) override;
    bool ResponseDefaultKeyEvent(kit::WPARAM wParam) override;
    void OnFinalMessage(kit::WindowHandle) override { hook_.Reset(); }

  private:
    bool Run();
    kit::CControlUI* Find(std::string_view name) const { return m_pm.FindControl(name); }
    kit::CEditUI* Field(std::string_view name) const;
    void OnKey(const kit::KeyboardHookEvent& event);
    void KeepInRange(kit::CEditUI* field);
    // The name's length against its limit, under the field, in name modes.
    void ShowNameLimit();
    bool NameTooLong() const;
    void FocusMainField();
    // Takes the fields' values and closes with OK.
    void Accept();

    kit::WindowHandle owner_;
    int mode_;
    int capturedKey_ = 0;
    std::string first_;
    std::string second_;
    int choice_ = -1;
    kit::CInputHook hook_;
};
