// Buttons reassigned through the real key assignment dialog on the page of
// a simulated Quoll: what the labels show and what the mouse then holds.

#include <QTimer>

#include "key_macro/key_edit_quoll.h"
#include "quoll_page_fixture.h"
#include "shell/device_api.h"
#include "shell/localisation.h"

namespace quoll_page::test {
namespace {

using Image = std::vector<uint8_t>;
using quollctl::test::VirtualQuoll;

constexpr int kKeyTable1 = 192;
constexpr int kKeyTableSize = 49;
constexpr unsigned kVkC = 0x43;

std::array<uint8_t, 4> SlotBytes(const Image& image, int profile, int slot) {
    const auto at = static_cast<std::size_t>(kKeyTable1 + profile * kKeyTableSize + slot * 4);
    return {image[at], image[at + 1], image[at + 2], image[at + 3]};
}

class KeyAssignmentTest : public QuollPageTest {
  protected:
    // The next click on a button opens the real dialog; once it shows,
    // `script` acts on it and OK is clicked.
    void NextDialog(std::function<void(kit::CPaintManagerUI&)> script) {
        world_.editKey = [this, script](kit::WindowHandle owner, KeySlot& slot) {
            QTimer poll;
            poll.setInterval(5);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* dialog = dynamic_cast<KeyEdit_Quoll*>(
                    kit::CWindowWnd::FromHandle(kit::FindWindow("KeyEdit_Quoll")));
                if (!dialog) return;
                poll.stop();
                kit::CPaintManagerUI& pm = dialog->GetPaintManager();
                script(pm);
                pm.SendNotify(pm.FindControl("btn_ok_Quoll"), kit::DUI_MSGTYPE_CLICK);
            });
            poll.start();
            ++dialogs_;
            KeyEdit_Quoll::Environment environment{
                QuollModel::Instance(), shell::DeviceApi::Instance().quoll(),
                [this] { return now_ += 1000; },
                [this](kit::WindowHandle, const std::string& text) {
                    world_.messages.push_back(text);
                }};
            return KeyEdit_Quoll(owner, slot, std::move(environment)).Show();
        };
    }
    static void Section(kit::CPaintManagerUI& pm, const char* name) {
        auto* option = dynamic_cast<kit::COptionUI*>(pm.FindControl(name));
        ASSERT_NE(option, nullptr) << name;
        pm.SendNotify(option, kit::DUI_MSGTYPE_CLICK);
        option->Selected(true);
    }
    static void FirstMouseButton(kit::CPaintManagerUI& pm) {
        Section(pm, "standard_mouse_keys_setting_Quoll");
        static_cast<kit::CComboUI*>(pm.FindControl("result_standard_mouse_keys_value_Quoll"))
            ->SelectItem(0);
    }
    static void CtrlC(kit::CPaintManagerUI& pm) {
        auto* ctrl = dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl("ctrl_check_Quoll"));
        ASSERT_NE(ctrl, nullptr);
        ctrl->SetCheck(true);
        kit::CInputHook::Dispatch(kit::KeyboardHookEvent{kit::WM_KEYDOWN, kVkC, 0, false, 0});
    }
    // The only button of profile 1 that clicks left.
    static int LeftClickSlot() {
        int found = -1;
        for (const KeySlot& slot : QuollModel::Instance().keyTables[0])
            if (slot.action == KeyAction{0x01, 0x01, 0x00, 0x00}) {
                EXPECT_EQ(found, -1) << "one left click expected";
                found = slot.index;
            }
        return found;
    }
    std::string Label(int slot) const {
        return Control("profile_key_Quoll_" + std::to_string(slot + 1))->GetText();
    }

    std::uint64_t now_ = 100000;
    int dialogs_ = 0;
};

TEST_F(KeyAssignmentTest, TheLabelsShowWhatEachButtonDoes) {
    VirtualQuoll mouse;
    Open(mouse);
    const int left = LeftClickSlot();
    ASSERT_GE(left, 0);
    EXPECT_EQ(Label(left), shell::Localisation::LookUp("*054"));
    for (int slot = 0; slot < 12; ++slot) EXPECT_FALSE(Label(slot).empty()) << slot;
}

TEST_F(KeyAssignmentTest, AButtonGivenCtrlCHoldsItAndTheLastLeftClickIsKept) {
    VirtualQuoll mouse;
    Open(mouse);
    const int left = LeftClickSlot();
    ASSERT_GE(left, 0);
    const int other = left == 3 ? 4 : 3;

    // The last left click may not become a key: the mouse keeps it.
    NextDialog(CtrlC);
    Click("profile_key_Quoll_" + std::to_string(left + 1));
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !world_.messages.empty(); }));
    EXPECT_EQ(world_.messages[0], shell::Localisation::LookUp("*183"));
    ASSERT_TRUE(WaitSettled());
    EXPECT_EQ(SlotBytes(mouse.image(), 0, left), (std::array<uint8_t, 4>{0x01, 0x01, 0x00, 0x00}));

    // The first mouse-buttons item is always allowed.
    NextDialog(FirstMouseButton);
    Click("profile_key_Quoll_" + std::to_string(other + 1));
    ImageWhen([&](const Image& i) {
        return SlotBytes(i, 0, other) == std::array<uint8_t, 4>{1, 1, 0, 0};
    });
    EXPECT_EQ(SlotBytes(mouse.image(), 0, other), (std::array<uint8_t, 4>{0x01, 0x01, 0x00, 0x00}));
    ASSERT_TRUE(WaitSettled());

    // With a second left click the first one may take Ctrl+C.
    NextDialog(CtrlC);
    Click("profile_key_Quoll_" + std::to_string(left + 1));
    ImageWhen([&](const Image& i) { return SlotBytes(i, 0, left)[0] == 0x02; });
    EXPECT_EQ(SlotBytes(mouse.image(), 0, left), (std::array<uint8_t, 4>{0x02, 0x01, 0x00, 0x06}));
    EXPECT_EQ(Label(left), "Ctrl+C");
    EXPECT_EQ(world_.messages.size(), 1u);
    EXPECT_EQ(dialogs_, 3);
}

}  // namespace
}  // namespace quoll_page::test
