// Windows: posted messages across threads, modal loops, lifetime, scale.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "kit_test_support.h"

namespace kit {
namespace {

// The caption is the top 30 pixels, wholly covered by the 40-pixel OK button.
const char* kLayout = R"(
<Window size="200,120" caption="0,0,0,30">
  <VerticalLayout>
    <Button name="ok" text="OK" height="40"/>
    <Control/>
  </VerticalLayout>
</Window>)";

class Windows : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureApp(); }
};

TEST_F(Windows, MessagesPostedFromOtherThreadsArriveOnTheUiThreadInOrder) {
    test::TestWindow window(kLayout);
    WindowHandle h = window.Open();
    // Four threads post 300 messages each. Thread t uses WM_USER+1+t and counts wParam up from 0,
    // and the go flag starts all threads together so their posts interleave.
    constexpr int kThreads = 4, kPerThread = 300;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i)
                EXPECT_TRUE(PostMessage(h, WM_USER + 1 + static_cast<UINT>(t), static_cast<WPARAM>(i), 0));
        });
    go = true;
    for (auto& th : threads) th.join();
    test::ProcessEvents();
    ASSERT_EQ(window.messages.size(), static_cast<size_t>(kThreads * kPerThread));
    std::vector<WPARAM> next(kThreads, 0);
    for (auto& [msg, w] : window.messages) {
        // The message number gives back the thread, so WM_USER+3 is thread 2; order is checked
        // within each thread only, because threads may interleave freely.
        size_t t = msg - WM_USER - 1;
        EXPECT_EQ(w, next[t]++) << "thread " << t;
    }
}

TEST_F(Windows, PostingToAWindowThatIsGoneIsRefusedAndQueuedMessagesAreDropped) {
    auto window = std::make_unique<test::TestWindow>(kLayout);
    WindowHandle h = window->Open();
    EXPECT_TRUE(PostMessage(h, WM_USER + 9, 0, 0));
    // Destroying the window drops the message still queued, so nothing reaches messages even after
    // events are processed.
    window->DestroyWindow();
    EXPECT_EQ(window->finalMessages, 1);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessage(h, WM_USER + 9, 0, 0));
    test::ProcessEvents();
    EXPECT_TRUE(window->messages.empty());
}

TEST_F(Windows, ModalLoopReturnsTheCloseCode) {
    struct Case {
        std::function<void(test::TestWindow&)> close;
        UINT expected;
    } cases[] = {
        {[](test::TestWindow& w) { w.Close(7); }, 7},
        {[](test::TestWindow& w) { QTest::keyClick(w.Host(), Qt::Key_Escape); }, IDCANCEL},
        {[](test::TestWindow& w) { w.Host()->close(); }, 0},  // closed by the window system
    };
    // Each case uses a fresh window. The timer fires inside ShowModal's own loop, which returns
    // the code only after the final message has run and the handle is cleared.
    for (auto& c : cases) {
        test::TestWindow window(kLayout);
        window.Create(WindowHandle::None, "modal", WS_POPUP, WS_EX_TOOLWINDOW);
        QTimer::singleShot(30, [&] { c.close(window); });
        EXPECT_EQ(window.ShowModal(), c.expected);
        EXPECT_EQ(window.finalMessages, 1);
        EXPECT_EQ(window.GetHWND(), WindowHandle::None);
    }
}

TEST_F(Windows, ModalLoopKeepsOtherWindowsWorkingAndAWindowMayDeleteItselfAtTheEnd) {
    struct SelfDeleting : test::TestWindow {
        using TestWindow::TestWindow;
        bool* deleted = nullptr;
        void OnFinalMessage(WindowHandle) override {
            *deleted = true;
            delete this;
        }
    };
    test::TestWindow owner(kLayout);
    WindowHandle ownerHandle = owner.Open();
    bool deleted = false;
    // Allocated on the heap because it deletes itself; after ShowModal the test reads only the
    // outside flag, never the dialog.
    auto* dialog = new SelfDeleting(kLayout);
    dialog->deleted = &deleted;
    dialog->Create(ownerHandle, "dialog", WS_POPUP, WS_EX_TOOLWINDOW);
    dialog->CenterWindow();
    // Posted to the owner while the dialog's modal loop runs, to show that the owner's messages
    // still arrive.
    QTimer::singleShot(20, [&] { PostMessage(ownerHandle, WM_USER + 5, 42, 0); });
    QTimer::singleShot(60, [dialog] { dialog->Close(IDOK); });
    EXPECT_EQ(dialog->ShowModal(), IDOK);
    EXPECT_TRUE(deleted);
    ASSERT_EQ(owner.messages.size(), 1u);  // the owner kept handling its messages
    EXPECT_EQ(owner.messages[0].second, 42u);
}

// An empty window could not be used or closed: creation fails and the creator
// learns why, and the object is still its own (no final message).
TEST_F(Windows, ALayoutThatBuildsNothingFailsCreationAndSaysWhy) {
    // One layout is unclosed XML; the other parses but holds only a font and no control.
    const char* layouts[] = {"<Window><VerticalLayout>", "<Window><Font id=\"1\" name=\"Sans\"/></Window>"};
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        test::TestWindow window(layout);
        EXPECT_EQ(window.Open(), WindowHandle::None);
        EXPECT_EQ(window.GetHWND(), WindowHandle::None);
        EXPECT_NE(window.GetLayoutError().find("layout.xml:"), std::string::npos) << window.GetLayoutError();
        EXPECT_EQ(window.finalMessages, 0);
    }
}

TEST_F(Windows, WindowInitComesOnceAfterTheFirstLayout) {
    test::TestWindow window(kLayout);
    window.Open();
    window.ShowWindow();
    test::ProcessEvents(30);
    // A forced relayout and repaint after the first layout must not send windowinit again.
    window.GetPaintManager().NeedUpdate();
    window.GetPaintManager().Invalidate();
    test::ProcessEvents(30);
    EXPECT_EQ(window.recorder.Count("windowinit"), 1);
    EXPECT_EQ(window.GetPaintManager().GetRoot()->GetPos(), (UiRect{0, 0, 200, 120}));
}

TEST_F(Windows, InterfaceScaleEnlargesTheWindowAndKeepsHitTesting) {
    test::TestWindow window(kLayout);
    window.Open();
    // At 150 % the host is 300 by 180 widget pixels while the client size stays 200 by 120 layout
    // units; CenterOf converts between them so the click lands on OK.
    window.GetPaintManager().SetScale(150);
    EXPECT_EQ(window.Host()->size(), QSize(300, 180));
    EXPECT_EQ(window.GetClientSize(), (UiSize{200, 120}));
    QTest::mouseClick(window.Host(), Qt::LeftButton, {}, window.CenterOf("ok"));
    EXPECT_EQ(window.recorder.Count("click", "ok"), 1);
    // The caption area starts a move rather than a click.
    EXPECT_FALSE(window.GetPaintManager().IsCaptionPoint({100, 100}));
    // Points are in layout units: 100,100 lies below the 30-pixel caption, and 100,20 lies inside
    // it but on the OK button.
    EXPECT_FALSE(window.GetPaintManager().IsCaptionPoint({100, 20}));  // the button covers it
}

// A resizable window: it fits a small screen by scrolling its body, and when
// the user enlarges it the layout fills the whole new area.
const char* kResizable = R"(
<Window size="600,400" mininfo="300,200" sizebox="4,4,4,4">
  <VerticalLayout name="root">
    <Control height="30"/>
    <VerticalLayout name="body" vscrollbar="true" hscrollbar="true">
      <HorizontalLayout name="content" minwidth="600" minheight="370"><Control/></HorizontalLayout>
    </VerticalLayout>
  </VerticalLayout>
</Window>)";

TEST_F(Windows, AResizableWindowFitsTheScreenAndItsLayoutFollowsEveryResize) {
    struct Case {
        int scale;
        QRect screen;
        QSize host;
        QSize minimum;
    };
    // At 100 % on a large screen the window keeps 600 by 400, and on a 500 by 300 screen it
    // shrinks to the screen. At 200 % it would be 1200 by 800, so it takes the 683 by 384 screen
    // at 682 wide, which is 341 layout units doubled. Its doubled 300 by 200 minimum is cut to the
    // screen's 384 height.
    const Case cases[] = {
        {100, QRect(0, 0, 1920, 1080), QSize(600, 400), QSize(300, 200)},
        {100, QRect(0, 0, 500, 300), QSize(500, 300), QSize(300, 200)},
        {200, QRect(0, 0, 683, 384), QSize(682, 384), QSize(600, 384)},
    };
    for (const Case& c : cases) {
        test::TestWindow window(kResizable);
        window.Open();
        window.ShowWindow(true, true);
        window.GetPaintManager().SetScale(c.scale);
        window.FitInto(c.screen);
        EXPECT_EQ(window.Host()->size(), c.host) << c.scale;
        EXPECT_EQ(window.Host()->minimumSize(), c.minimum) << c.scale;
        test::ProcessEvents();
        window.GetPaintManager().UpdateLayout();
        auto* body = static_cast<CContainerUI*>(window.Find("body"));
        // Integer division turns the scale into a factor of 1 or 2; the body must show its
        // vertical scrollbar exactly when the host is smaller than that full size.
        const bool cut = c.host != QSize(600, 400) * (c.scale / 100);
        EXPECT_EQ(body->GetVerticalScrollBar() && body->GetVerticalScrollBar()->IsVisible(), cut) << c.scale;
    }
    test::TestWindow window(kResizable);
    window.Open();
    window.ShowWindow(true, true);
    test::ProcessEvents();
    // After the user-style resize the root fills 900 by 700, and content, whose minimum width is
    // 600, stretches to 900.
    window.Host()->resize(900, 700);
    test::ProcessEvents();
    window.GetPaintManager().UpdateLayout();
    EXPECT_EQ(window.GetClientSize(), (UiSize{900, 700}));
    EXPECT_EQ(window.Find("root")->GetPos(), (UiRect{0, 0, 900, 700}));
    EXPECT_EQ(window.Find("content")->GetPos().GetWidth(), 900);
}

TEST_F(Windows, ARowTooShortShrinksWhatHasAMinimumSoItsEndStaysInView) {
    // Title 100 (min 40), spacer, combo 120 (min 60), close 30: 250 wide.
    const char* row = R"(
<Window size="250,30">
  <HorizontalLayout>
    <Label name="title" width="100" minwidth="40"/><Control name="gap"/>
    <Control name="combo" width="120" minwidth="60"/><Button name="close" width="30"/>
  </HorizontalLayout>
</Window>)";
    struct Case {
        int width;
        int title, combo, closeRight;
    };
    // At 190 the row is 60 short; title and combo can each give 60 above their minimums, so each
    // gives 30. At 130 both sit at their minimum and the gap is empty. At 100 the row stays 130
    // long and close ends past the window.
    const Case cases[] = {
        {300, 100, 120, 300},  // room to spare: the gap takes it
        {250, 100, 120, 250},
        {190, 70, 90, 190},    // 60 too short: each gives in proportion to what it can (60 and 60)
        {130, 40, 60, 130},    // both at their minimum
        {100, 40, 60, 130},    // below every minimum the row is cut at its end
    };
    for (const Case& c : cases) {
        test::TestWindow window(row);
        window.Open();
        window.ResizeClient(c.width, 30);
        // Marked as needing an update so that UpdateLayout lays the row out again at the new size.
        window.GetPaintManager().NeedUpdate();
        window.GetPaintManager().UpdateLayout();
        EXPECT_EQ(window.Find("title")->GetWidth(), c.title) << c.width;
        EXPECT_EQ(window.Find("combo")->GetWidth(), c.combo) << c.width;
        EXPECT_EQ(window.Find("close")->GetPos().right, c.closeRight) << c.width;
    }
}

TEST_F(Windows, ARoundedWindowIsCutToItsShapeSoNoCornerShowsBlack) {
    test::TestWindow window(R"(<Window size="200,100" roundcorner="12,12"><Control bkcolor="#FF1B1E25"/></Window>)");
    window.Open();
    window.ShowWindow(true, true);
    test::ProcessEvents();
    // The 12-pixel rounding removes the outer corners from the mask, while 12,0 lies past the
    // rounding along the top edge and so stays inside.
    const QRegion mask = window.Host()->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(199, 99)));
    EXPECT_TRUE(mask.contains(QPoint(100, 50)));
    EXPECT_TRUE(mask.contains(QPoint(12, 0)));
}

TEST_F(Windows, FindWindowByClassIgnoresCase) {
    test::TestWindow window(kLayout, "VORTELIN");
    WindowHandle h = window.Open();
    // The class registered as VORTELIN is found in lower case, and is no longer found once the
    // window is destroyed.
    EXPECT_EQ(FindWindow("vortelin"), h);
    window.DestroyWindow();
    EXPECT_EQ(FindWindow("vortelin"), WindowHandle::None);
}

}  // namespace
}  // namespace kit
