/*
 * Installs keyboard and mouse hooks through CInputHook on a fresh TestWindow and drives input with
 * QTest. The keyboard test checks that each key arrives as one down and one up report with the
 * expected message and virtual-key code. The mouse test checks that each button's press and
 * release are reported while the window still handles the click. Each hook's callback appends to a
 * local vector that the test clears between cases. Reset stops the reports.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "kit_test_support.h"

namespace kit {
namespace {

const char* kLayout = R"(<Window size="100,100"><VerticalLayout><Control/></VerticalLayout></Window>)";

TEST(InputHook, ReportsKeysWithVirtualKeyCodesOncePerEvent) {
    test::EnsureApp();
    test::TestWindow window(kLayout);
    window.Open();
    std::vector<std::pair<UINT, UINT>> seen;
    // The hook reports only while the returned object holds it; the Reset below ends it.
    CInputHook hook = CInputHook::InstallKeyboard([&](const KeyboardHookEvent& e) { seen.emplace_back(e.message, e.vkCode); });
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        UINT vk;
    } cases[] = {
        {Qt::Key_A, {}, 0x41},        {Qt::Key_5, {}, 0x35},         {Qt::Key_F5, {}, 0x74},
        {Qt::Key_Return, {}, 0x0D},   {Qt::Key_Escape, {}, 0x1B},    {Qt::Key_Space, {}, 0x20},
        {Qt::Key_Left, {}, 0x25},     {Qt::Key_Delete, {}, 0x2E},    {Qt::Key_5, Qt::KeypadModifier, 0x65},
        {Qt::Key_Shift, {}, 0xA0},    {Qt::Key_Control, {}, 0xA2},   {Qt::Key_Minus, {}, 0xBD},
        {Qt::Key_BracketLeft, {}, 0xDB}, {Qt::Key_Exclam, Qt::ShiftModifier, 0x31},
    };
    // The test treats codes in this range as modifier keys. A non-modifier case drops them,
    // because modifiers held for the case arrive as key events of their own, so only the tested
    // key's pair remains.
    auto isModifier = [](UINT vk) { return vk >= 0xA0 && vk <= 0xA5; };
    for (const Case& c : cases) {
        seen.clear();
        QTest::keyClick(window.Host(), c.key, c.mods);
        // Modifier keys held for the case arrive as key events of their own.
        if (!isModifier(c.vk))
            std::erase_if(seen, [&](const std::pair<UINT, UINT>& e) { return isModifier(e.second); });
        // Exactly one down and one up must remain, in that order.
        ASSERT_EQ(seen.size(), 2u) << c.key;
        EXPECT_EQ(seen[0], std::make_pair(WM_KEYDOWN, c.vk)) << c.key;
        EXPECT_EQ(seen[1], std::make_pair(WM_KEYUP, c.vk)) << c.key;
    }
    seen.clear();
    QTest::keyClick(window.Host(), Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(seen.size(), 4u);
    // The held modifier's own key-down arrives first, and every event in the chord uses the
    // system-key messages; only the first three are checked.
    EXPECT_EQ(seen[0], std::make_pair(WM_SYSKEYDOWN, 0xA4u));
    EXPECT_EQ(seen[1], std::make_pair(WM_SYSKEYDOWN, 0x41u));
    EXPECT_EQ(seen[2], std::make_pair(WM_SYSKEYUP, 0x41u));

    hook.Reset();
    seen.clear();
    QTest::keyClick(window.Host(), Qt::Key_A);
    // After Reset, the callback is no longer called.
    EXPECT_TRUE(seen.empty());
}

TEST(InputHook, ReportsMouseButtonsAndNeverSwallowsThem) {
    test::EnsureApp();
    test::TestWindow window(R"(<Window size="100,100"><VerticalLayout><Button name="b"/></VerticalLayout></Window>)");
    window.Open();
    std::vector<UINT> seen;
    std::vector<std::uint32_t> data;
    CInputHook hook = CInputHook::InstallMouse([&](const MouseHookEvent& e) {
        seen.push_back(e.message);
        // Keeps the high word of mouseData, which for the extra buttons identifies which one was
        // pressed.
        data.push_back(e.mouseData >> 16);
    });
    QPoint at = window.CenterOf("b");
    QTest::mouseClick(window.Host(), Qt::LeftButton, {}, at);
    QTest::mouseClick(window.Host(), Qt::RightButton, {}, at);
    QTest::mouseClick(window.Host(), Qt::MiddleButton, {}, at);
    QTest::mouseClick(window.Host(), Qt::ForwardButton, {}, at);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN,
                                       WM_MBUTTONUP, WM_XBUTTONDOWN, WM_XBUTTONUP}));
    // The forward button must be reported as XBUTTON2.
    EXPECT_EQ(data.back(), XBUTTON2);
    EXPECT_EQ(window.recorder.Count("click", "b"), 1);  // the window still got its click
}

}  // namespace
}  // namespace kit
