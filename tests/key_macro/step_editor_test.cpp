// The macro step editor: its range keeping and key capture as tables, then
// the dialog itself run modally offscreen in each of its modes.

#include <gtest/gtest.h>

#include <QTimer>

#include "key_macro/key_catalogue.h"
#include "key_macro/marco_edit_quoll.h"
#include "key_macro/step_editor_rules.h"
#include "shell/localisation.h"
#include "shell_test_support.h"

namespace {

using namespace key_macro;

TEST(StepEditorRules, NumberFieldsKeepTheirRange) {
    struct Row {
        int mode;
        // shown is the text the field is rewritten to, or nullopt when the typed text is left as
        // it is.
        const char* typed;
        std::optional<std::string> shown;
    };
    const Row rows[] = {
        {kStepEditorMovement, "200", "127"},
        {kStepEditorMovement, "-300", "-128"},
        {kStepEditorMovement, "127", std::nullopt},
        {kStepEditorMovement, "-128", std::nullopt},
        {kStepEditorMovement, "-", std::nullopt},
        {kStepEditorMovement, "99999999999999999999", "127"},
        {kStepEditorMovement, "-99999999999999999999", "-128"},
        {kStepEditorDelay, "70000", "65534"},
        {kStepEditorDelay, "65535", "65534"},
        {kStepEditorDelay, "65534", std::nullopt},
        {kStepEditorDelay, "-1", "0"},
        {kStepEditorDelay, "", std::nullopt},
        {kStepEditorName, "70000", std::nullopt},
        {kStepEditorKey, "-1", std::nullopt},
    };
    // Movement clamps to -128..127 and delay to 0..65534, so 65535 is also pulled down by one. A
    // lone "-" or empty text is left as typed. Digits too long for any integer still clamp to the
    // nearer bound. Name and key modes are never clamped, even when the text is numeric.
    for (const Row& row : rows)
        EXPECT_EQ(KeptInRange(row.mode, row.typed), row.shown) << row.mode << " " << row.typed;
    // LeadingDecimal reads only the digits at the start, with an optional minus sign: "12ab" gives
    // 12, and text that does not start with a number gives 0.
    EXPECT_EQ(LeadingDecimal("12ab"), 12);
    EXPECT_EQ(LeadingDecimal("ab12"), 0);
    EXPECT_EQ(LeadingDecimal("-7"), -7);
}

// CaptureReleasedKey maps a virtual key to a name, a second label and a value. The left and right
// Control, Shift and Alt keys share one modifier bit each (0x01, 0x02, 0x04), while the two
// Windows keys get different bits (0x08 and 0x80). A plain key gets its key code with an empty
// second label, 0x04 for A. A key with no code gives everything empty.
TEST(StepEditorRules, ReleasedKeysGiveModifierBitsOrKeyCodes) {
    struct Row {
        unsigned virtualKey;
        KeyCapture expected;
    };
    const Row rows[] = {
        {0xA2, {"Control", "Special", 0x01}}, {0xA3, {"Control", "Special", 0x01}},
        {0xA0, {"Shift", "Special", 0x02}},   {0xA1, {"Shift", "Special", 0x02}},
        {0xA4, {"Alt", "Special", 0x04}},     {0xA5, {"Alt", "Special", 0x04}},
        {0x5B, {"LWin", "Special", 0x08}},    {0x5C, {"RWin", "Special", 0x80}},
        {0x41, {"A", "", 0x04}},
        {0x07, {"", "", 0}},  // a virtual key without a code
    };
    for (const Row& row : rows) EXPECT_EQ(CaptureReleasedKey(row.virtualKey), row.expected) << row.virtualKey;
    // A media key gives its code, which has no name of its own.
    const KeyCapture next = CaptureReleasedKey(0xB0);
    // The exact code of the media key is not pinned down, only its range 0xC0..0xD1 and that its
    // name is whatever KeyCodeName gives for that code.
    EXPECT_GE(next.value, 0xC0);
    EXPECT_LE(next.value, 0xD1);
    EXPECT_EQ(next.name, KeyCodeName(static_cast<std::uint8_t>(next.value)));
    EXPECT_EQ(next.second, "");
    // Only the up messages count as releases, including the system variant.
    EXPECT_TRUE(IsKeyRelease(kit::WM_KEYUP));
    EXPECT_TRUE(IsKeyRelease(kit::WM_SYSKEYUP));
    EXPECT_FALSE(IsKeyRelease(kit::WM_KEYDOWN));
}

// ---- The dialog --------------------------------------------------------------

class StepEditorDialogTest : public ::testing::Test {
  protected:
    // Every dialog test needs the shared application and the skin folder set before a dialog is
    // built.
    void SetUp() override {
        shell::test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
    }

    // Once the dialog shows, `script` acts on it; it usually ends the dialog.
    static void WhenShown(std::function<void(MarcoEdit_Quoll&)> script) {
        // The show calls run the dialog modally and return only when it ends, so the script must
        // be queued before the call and run from inside that loop. The 5 ms poll looks for the
        // window by class name on each tick. It stops and deletes itself on the first tick that
        // finds the window, so the script runs once per dialog.
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, script = std::move(script)] {
            auto* dialog = dynamic_cast<MarcoEdit_Quoll*>(
                kit::CWindowWnd::FromHandle(kit::FindWindow("MarcoEdit_Quoll")));
            if (!dialog) return;
            poll->stop();
            poll->deleteLater();
            script(*dialog);
        });
        poll->start();
    }
    static kit::CControlUI* Control(MarcoEdit_Quoll& dialog, std::string_view name) {
        // A missing name is reported as a non-fatal failure, and null is returned.
        kit::CControlUI* control = dialog.GetPaintManager().FindControl(name);
        if (!control) ADD_FAILURE() << name << " missing";
        return control;
    }
    static void Click(MarcoEdit_Quoll& dialog, std::string_view name) {
        // Clicks are sent as notifications straight through the paint manager, with no mouse
        // input.
        dialog.GetPaintManager().SendNotify(Control(dialog, name), kit::DUI_MSGTYPE_CLICK);
    }
    // Types as the user would: the new text, then its notification.
    static void Type(MarcoEdit_Quoll& dialog, std::string_view name, std::string_view text) {
        kit::CControlUI* field = Control(dialog, name);
        // Setting the text alone does not run the dialog's handling; the notification sent next is
        // what triggers it.
        field->SetText(text);
        dialog.GetPaintManager().SendNotify(field, kit::DUI_MSGTYPE_TEXTCHANGED);
    }
    static std::string Text(MarcoEdit_Quoll& dialog, std::string_view name) {
        return Control(dialog, name)->GetText();
    }
    static bool Shown(MarcoEdit_Quoll& dialog, std::string_view name) {
        return Control(dialog, name)->IsVisible();
    }
    static void Release(unsigned virtualKey, unsigned message = kit::WM_KEYUP) {
        // message - 1 is used as the matching down message, since each up message sits one above
        // its down message, so a key press precedes every release.
        kit::CInputHook::Dispatch(kit::KeyboardHookEvent{message - 1, virtualKey, 0, false, 0});
        kit::CInputHook::Dispatch(kit::KeyboardHookEvent{message, virtualKey, 0, false, 0});
    }
};

// In each mode, every control in `all` must be visible exactly when the mode's row lists it, and
// key capture must be on only in key mode. Closing with the close button makes ShowForText return
// false, leave the text untouched and clear Current.
TEST_F(StepEditorDialogTest, EachModeShowsItsOwnFields) {
    struct Row {
        int mode;
        std::vector<std::string_view> shown;
    };
    const std::vector<std::string_view> all = {"result_value_Quoll",       "result_value2_Quoll",
                                               "result_mouse_combo_Quoll", "waring_messgae_Quoll",
                                               "x_value_message_Quoll",    "y_value_message_Quoll",
                                               "name_limit_Quoll"};
    const Row rows[] = {
        {kStepEditorName, {"result_value_Quoll", "name_limit_Quoll"}},
        {kStepEditorRename, {"result_value_Quoll", "name_limit_Quoll"}},
        {kStepEditorConfirm, {"waring_messgae_Quoll"}},
        {kStepEditorKey, {"result_value_Quoll"}},
        {kStepEditorMovement,
         {"result_value_Quoll", "result_value2_Quoll", "x_value_message_Quoll", "y_value_message_Quoll"}},
        {kStepEditorDelay, {"result_value_Quoll"}},
        {kStepEditorMouseButton, {"result_mouse_combo_Quoll"}},
    };
    for (const Row& row : rows) {
        // The script captures row by reference; it runs inside the modal call below, while row is
        // still the current one.
        WhenShown([&](MarcoEdit_Quoll& dialog) {
            for (std::string_view name : all) {
                const bool expected = std::find(row.shown.begin(), row.shown.end(), name) != row.shown.end();
                EXPECT_EQ(Shown(dialog, name), expected) << "mode " << row.mode << " " << name;
            }
            EXPECT_EQ(dialog.IsCapturingKeys(), row.mode == kStepEditorKey);
            Click(dialog, "btn_colse_Quoll");
        });
        std::string text = "x";
        EXPECT_FALSE(MarcoEdit_Quoll(kit::WindowHandle::None, row.mode).ShowForText(text));
        EXPECT_EQ(text, "x") << "a closed dialog gives nothing back";
        EXPECT_EQ(MarcoEdit_Quoll::Current(), nullptr);
    }
}

// Rename mode opens on the text it is given and counts its length against a limit of 7, shown as
// "3/7". The name field takes focus on opening.
TEST_F(StepEditorDialogTest, NamesShowTheirLimitWhileTypedAndOkGivesTheText) {
    WhenShown([](MarcoEdit_Quoll& dialog) {
        EXPECT_EQ(MarcoEdit_Quoll::Current(), &dialog);
        EXPECT_EQ(Text(dialog, "result_value_Quoll"), "Old");
        EXPECT_EQ(Text(dialog, "name_limit_Quoll"), "3/7");
        auto* field = static_cast<kit::CEditUI*>(Control(dialog, "result_value_Quoll")->GetInterface("Edit"));
        EXPECT_EQ(dialog.GetPaintManager().GetFocus(), field) << "the name field has the keyboard";
        // A name over the limit is kept as typed, says so and cannot be taken.
        Type(dialog, "result_value_Quoll", "CopyPaste");
        EXPECT_EQ(field->GetText(), "CopyPaste");
        // Over the limit, the counter gets the localised warning, then two spaces, then "9/7".
        // Neither the OK click nor Return accepts, so the dialog stays open for the steps that
        // follow.
        EXPECT_EQ(Text(dialog, "name_limit_Quoll"), shell::Localisation::LookUp("*610") + "  9/7");
        EXPECT_FALSE(Control(dialog, "btn_ok_Quoll")->IsEnabled());
        Click(dialog, "btn_ok_Quoll");
        dialog.GetPaintManager().SendNotify(field, kit::DUI_MSGTYPE_RETURN);
        Type(dialog, "result_value_Quoll", "Shotgun");
        // Exactly at the limit, 7 of 7, the name is accepted and OK is enabled again.
        EXPECT_EQ(Text(dialog, "name_limit_Quoll"), "7/7");
        EXPECT_TRUE(Control(dialog, "btn_ok_Quoll")->IsEnabled());
        // Focus that goes elsewhere comes back to the field.
        dialog.GetPaintManager().SendNotify(Control(dialog, "btn_cancel_Quoll"), kit::DUI_MSGTYPE_SETFOCUS);
        EXPECT_EQ(dialog.GetPaintManager().GetFocus(), field);
        Click(dialog, "btn_ok_Quoll");
    });
    std::string name = "Old";
    ASSERT_TRUE(MarcoEdit_Quoll(kit::WindowHandle::None, kStepEditorRename).ShowForText(name));
    EXPECT_EQ(name, "Shotgun");

    // Cancel discards what was typed: ShowForText returns false and the string keeps its old
    // value.
    WhenShown([](MarcoEdit_Quoll& dialog) {
        Type(dialog, "result_value_Quoll", "Gone");
        Click(dialog, "btn_cancel_Quoll");
    });
    std::string kept = "Kept";
    EXPECT_FALSE(MarcoEdit_Quoll(kit::WindowHandle::None, kStepEditorName).ShowForText(kept));
    EXPECT_EQ(kept, "Kept");
}

// Each Type rewrites the field at once to its clamped value, as in the rules table.
TEST_F(StepEditorDialogTest, NumberModesKeepTheirRangesWhileTyping) {
    WhenShown([](MarcoEdit_Quoll& dialog) {
        Type(dialog, "result_value_Quoll", "200");
        EXPECT_EQ(Text(dialog, "result_value_Quoll"), "127");
        Type(dialog, "result_value2_Quoll", "-300");
        EXPECT_EQ(Text(dialog, "result_value2_Quoll"), "-128");
        Type(dialog, "result_value2_Quoll", "-12");
        Click(dialog, "btn_ok_Quoll");
    });
    std::string x, y;
    int value = 0;
    // Movement writes X and Y back as text and X again as the int, here 127 from the clamped 200.
    ASSERT_TRUE(MarcoEdit_Quoll(kit::WindowHandle::None, kStepEditorMovement).ShowForStep(x, y, value));
    EXPECT_EQ(x, "127");
    EXPECT_EQ(y, "-12");
    EXPECT_EQ(value, 127) << "movement gives X as the number";

    // Delay opens on the text passed in as the first string and writes back only that string.
    WhenShown([](MarcoEdit_Quoll& dialog) {
        EXPECT_EQ(Text(dialog, "result_value_Quoll"), "50") << "opens on the current delay";
        Type(dialog, "result_value_Quoll", "70000");
        EXPECT_EQ(Text(dialog, "result_value_Quoll"), "65534");
        Type(dialog, "result_value_Quoll", "-1");
        EXPECT_EQ(Text(dialog, "result_value_Quoll"), "0");
        Type(dialog, "result_value_Quoll", "300");
        Click(dialog, "btn_ok_Quoll");
    });
    std::string delay = "50", unused;
    value = 99;
    ASSERT_TRUE(MarcoEdit_Quoll(kit::WindowHandle::None, kStepEditorDelay).ShowForStep(delay, unused, value));
    EXPECT_EQ(delay, "300");
    EXPECT_EQ(value, 99) << "the delay mode leaves the number alone";
}

// The key hook is fed directly through CInputHook::Dispatch instead of real keyboard input.
TEST_F(StepEditorDialogTest, KeyModeCapturesTheLastReleasedKey) {
    WhenShown([](MarcoEdit_Quoll& dialog) {
        // Ctrl+A: A let go first, then Ctrl; the last release wins.
        kit::CInputHook::Dispatch(kit::KeyboardHookEvent{kit::WM_KEYDOWN, 0xA2, 0, false, 0});
        // Releasing A while Ctrl is held shows A with code 0x04. Releasing Ctrl afterwards
        // replaces it with Control/Special and bit 0x01. What OK returns is the last key released,
        // not the combination.
        Release(0x41);
        EXPECT_EQ(Text(dialog, "result_value_Quoll"), "A");
        EXPECT_EQ(dialog.CapturedKey(), 0x04);
        kit::CInputHook::Dispatch(kit::KeyboardHookEvent{kit::WM_KEYUP, 0xA2, 0, false, 0});
        EXPECT_EQ(Text(dialog, "result_value_Quoll"), "Control");
        EXPECT_EQ(Text(dialog, "result_value2_Quoll"), "Special");
        // Escape is a key like any other here, not a way out.
        dialog.SendMessage(kit::WM_KEYDOWN, kit::VK_ESCAPE);
        // OK after Escape still returns true with the captured Control, so Escape neither closed
        // nor cancelled the dialog.
        Click(dialog, "btn_ok_Quoll");
    });
    std::string name, second;
    int value = 0;
    ASSERT_TRUE(MarcoEdit_Quoll(kit::WindowHandle::None, kStepEditorKey).ShowForStep(name, second, value));
    EXPECT_EQ(name, "Control");
    EXPECT_EQ(second, "Special");
    EXPECT_EQ(value, 0x01);
    // No expectation follows; this release only has to be dispatched while no dialog exists.
    Release(0x42);  // the dialog and its hook are gone
}

TEST_F(StepEditorDialogTest, MouseButtonModeGivesTheChosenIndex) {
    // The combo holds three items and opens on the index passed in. Selecting item 2 and pressing
    // OK writes 2 back through ShowForChoice.
    WhenShown([](MarcoEdit_Quoll& dialog) {
        auto* list = dynamic_cast<kit::CComboUI*>(Control(dialog, "result_mouse_combo_Quoll"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 3);
        EXPECT_EQ(list->GetCurSel(), 1) << "opens on the current button";
        list->SelectItem(2);
        Click(dialog, "btn_ok_Quoll");
    });
    int index = 1;
    ASSERT_TRUE(MarcoEdit_Quoll(kit::WindowHandle::None, kStepEditorMouseButton).ShowForChoice(index));
    EXPECT_EQ(index, 2);
}

}  // namespace
