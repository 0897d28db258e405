#pragma once
// KeyEdit_Quoll: the modal dialog in which the user gives one mouse button a
// function: a key or two-key chord with modifiers (captured from the
// keyboard), a mouse button, a special, media, web or PC function, a fire
// key, a fire macro, the LED switch or one of the mouse's macros. OK writes
// the new assignment into the slot; the caller sends it to the mouse.
//
// Macros: the dialog offers the macros of the macro files (a tree of files in
// folder view, one list in flat view). A chosen macro the mouse lacks is
// uploaded; a macro that loses its last button is deleted from the mouse,
// and every other button that used a macro which moved is pointed at its
// new address. A file node chosen with OK changes nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "key_macro/macro_library.h"
#include "key_macro/macro_upload.h"
#include "key_macro/millisecond_clock.h"
#include "kit/ui_lib.h"
#include "mouse/quoll_model.h"
#include "shell/device_api.h"

class KeyEdit_Quoll : public kit::WindowImplBase {
  public:
    // What the dialog works with; tests give their own clock and warning.
    struct Environment {
        mouse::QuollModel& model;
        const shell::QuollEntryPoints& api;
        key_macro::Clock clock = key_macro::MillisecondClock;
        // Shows a message over the owner window.
        std::function<void(kit::WindowHandle owner, const std::string& text)> warn;
        // The macro files offered; nullptr: the program's own.
        const key_macro::MacroLibrary* macros = nullptr;
        // What the mouse can hold: the dialog offers only these assignments
        // and hides the sections left empty. Empty: everything it knows.
        std::function<bool(const mouse::KeyAction&)> offers = nullptr;
        // The caption of what the button does now; empty: the catalogue's.
        std::string currentCaption = {};
    };
    static Environment DesktopEnvironment();

    // Runs the dialog modally over `owner` on the program's model and mouse.
    // True when the user confirmed and the slot may hold a new assignment.
    static bool Run(kit::WindowHandle owner, mouse::KeySlot& slot);

    KeyEdit_Quoll(kit::WindowHandle owner, mouse::KeySlot& slot, Environment environment);
    ~KeyEdit_Quoll() override;

    // Creates the window, runs it modally and, after OK, carries the choice
    // into the slot. False when cancelled or when the left click would be lost.
    bool Show();

    // The captured key: last key code in the low byte, the chord's first key
    // in the second.
    std::uint32_t CapturedCode() const { return capturedCode_; }
    bool IsCapturingKeys() const { return hook_.IsInstalled(); }

    enum class Section {
        Keyboard,
        Macro,
        MouseButtons,
        Special,
        Multimedia,
        Web,
        Pc,
        FireMacro,
        LedSwitch
    };

  protected:
    std::string GetWindowClassName() const override { return "KeyEdit_Quoll"; }
    std::string GetSkinFolder() override { return {}; }
    std::string GetSkinFile() override { return "XML\\KeyEdit_Quoll.xml"; }
    void InitWindow() override;
    void Notify(kit::TNotifyUI& msg) override;
    void OnFinalMessage(kit::WindowHandle) override { hook_.Reset(); }

  private:
    void ShowSection(Section section);
    // Opens the section, item, boxes and key the button has now.
    Section SelectCurrent();
    int ItemWithUserData(std::string_view listName, std::string_view userData) const;
    // False for keys that work the dialog rather than name the button's key.
    bool KeyIsForCapture(const kit::KeyboardHookEvent& event);
    void OnKey(const kit::KeyboardHookEvent& event);
    void ShowCapturedKey(std::string text);
    void OnModifierBox(kit::CCheckBoxUI& box, std::string_view name);
    void ShowMacros();
    // Hides what `offers` turns down.
    void KeepOffered();

    // The OK procedure; false when nothing may change.
    bool Apply();
    bool KeepsLeftClick() const;
    // The assignment the chosen section gives; unchanged when it gives none.
    mouse::KeyAction ChosenAction() const;
    const key_macro::MacroLibrary& Macros() const;
    // The macro chosen in the macro section; nullptr when none is, or a file
    // node is (`fileNode` then set).
    key_macro::MacroEntryPtr ChosenMacro(bool* fileNode = nullptr) const;
    // Uploads the chosen macro when the mouse lacks it; the old assignment
    // when nothing may change.
    mouse::KeyAction ChosenMacroAction(const mouse::KeyAction& old);
    void SelectMacroNamed(std::u16string_view name);
    std::string_view MacroListShown() const;
    void StoreLedModeData();

    kit::CControlUI* Find(std::string_view name) const;
    template <class T>
    T* FindAs(std::string_view name, std::string_view kind) const {
        kit::CControlUI* control = Find(name);
        return control ? static_cast<T*>(control->GetInterface(kind)) : nullptr;
    }
    int ChosenIndex(std::string_view listName) const;
    std::string ChosenUserData(std::string_view listName) const;
    bool IsBuiltInMacro(const mouse::KeyAction& action) const;

    kit::WindowHandle owner_;
    mouse::KeySlot& slot_;
    Environment env_;
    int profile_ = 0;
    Section section_ = Section::Keyboard;
    std::uint32_t capturedCode_ = 0;
    std::uint64_t lastKeyTime_ = 0;
    // Uploads and deletes the mouse's macros; keeps them as they were when
    // the dialog opened, so buttons are matched to macros by those names.
    key_macro::DeviceMacroKeeper macroKeeper_;
    kit::CInputHook hook_;
};
