// Builds and lays out a generated layout of 2,000 controls; prints the time.
// Goal: under 50 ms per build and layout.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/ui_lib.h"

namespace {

// Writes one Window of rows, and made counts the controls placed against the target, starting at
// 2. Each row adds a HorizontalLayout and up to 19 children, 20 per full row. For 2000 that is
// 1982 after 99 rows, and the hundredth row is a layout plus 17 children.
std::string GenerateLayout(int controls) {
    // The Default entry gives every Button a height of 24 unless it sets its own.
    std::string xml = "<Window size=\"1310,749\"><Default name=\"Button\" value=\"height=&quot;24&quot;\"/>"
                      "<VerticalLayout vscrollbar=\"true\" inset=\"8,8,8,8\" childpadding=\"2\">";
    int made = 2;
    const char* kinds[] = {"<Button text=\"b\" width=\"60\"/>", "<Label text=\"label\"/>",
                           "<Option group=\"g\" text=\"o\" width=\"50\"/>", "<Edit text=\"12\" width=\"50\"/>",
                           "<Slider min=\"0\" max=\"15\" value=\"3\" width=\"80\"/>", "<CheckBox text=\"c\" width=\"40\"/>",
                           "<Control/>"};
    int row = 0;
    while (made < controls) {
        xml += "<HorizontalLayout height=\"26\" childpadding=\"4\">";
        ++made;
        // (row + i) % 7 shifts the pattern by one kind per row, so the rows do not all start with
        // the same kind.
        for (int i = 0; i < 19 && made < controls; ++i, ++made) xml += kinds[(row + i) % 7];
        xml += "</HorizontalLayout>";
        ++row;
    }
    xml += "</VerticalLayout></Window>";
    return xml;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    kit::CPaintManagerUI::Initialize(argc, argv);
    const std::string xml = GenerateLayout(2000);
    std::vector<double> ms;
    int count = 0;
    // Each run times a fresh paint manager and builder through parsing, attaching and layout. The
    // count taken after the timer stops adds nothing to the time.
    for (int run = 0; run < 15; ++run) {
        auto start = std::chrono::steady_clock::now();
        kit::CPaintManagerUI pm;
        kit::CDialogBuilder builder;
        auto root = builder.CreateFromString(xml, nullptr, &pm);
        // A layout that fails to build ends the bench with the builder's error rather than timing
        // nothing.
        if (!root) {
            std::fprintf(stderr, "%s\n", builder.GetLastError().c_str());
            return 1;
        }
        pm.AttachDialog(std::move(root));
        pm.UpdateLayout();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        count = 0;
        pm.GetRoot()->ForEach([&](kit::CControlUI&) { ++count; });
    }
    // Of the 15 sorted times, index 7 is the median, front the best and back the worst.
    std::sort(ms.begin(), ms.end());
    std::printf("kit layout bench: %d controls, build + layout median %.2f ms, best %.2f ms, worst %.2f ms (goal < 50 ms)\n",
                count, ms[ms.size() / 2], ms.front(), ms.back());
    return 0;
}
