// The Quoll page's costs beside the device library's own, against a
// simulated Quoll, printed side by side:
//   - an edit (a DPI slider's "valuechanged" -> write request -> worker ->
//     library -> bus, until the page is usable again) against the same
//     library calls made directly; goal at most 2x;
//   - connect + read all + showing the whole page against the library's open
//     and whole read alone; goal at most 1.5x.
//
//   quoll_page_bench [runs]

#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/page_catalogue.h"
#include "kit/ui_lib.h"
#include "quoll_page/dialog_mouse_quoll_setting.h"
#include "shell/device_api.h"
#include "shell/family_device_ids.h"
#include "shell/main_frame.h"
#include "shell/shell_messages.h"
#include "shell_test_support.h"
#include "support/virtual_quoll.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    shell::test::EnsureApp();
    kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
    quollctl::test::VirtualQuoll mouse;
    setenv("VORTELIN_VHID_DIR", mouse.dir().c_str(), 1);

    CDialogMouseQuollSetting* page = nullptr;
    shell::MainFrame::Options options;
    options.skinFolder = VORTELIN_SKIN_DIR;
    options.quitOnDestroy = false;
    options.notifier.reset();
    options.createPage = [&](std::string_view tag, kit::WindowHandle owner)
        -> std::unique_ptr<shell::DevicePage> {
        auto made = shell::CreateDevicePage(tag, owner);
        if (auto* quoll = dynamic_cast<CDialogMouseQuollSetting*>(made.get())) page = quoll;
        return made;
    };
    auto* frame = new shell::MainFrame(std::move(options));
    frame->CreateMainWindow();
    kit::CPaintManagerUI& pm = frame->GetPaintManager();
    auto* body = pm.FindControl("device_Mouse_Quoll_page");
    auto settled = [&] { return !frame->IsWorkerRunning() && body->IsEnabled(); };
    if (!page || !shell::test::PumpUntil([&] { return page->IsConnected() && settled(); })) {
        std::fprintf(stderr, "quoll_page_bench: the page did not connect\n");
        return 1;
    }
    const shell::QuollEntryPoints& api = shell::DeviceApi::Instance().quoll();
    auto* slider = dynamic_cast<kit::CSliderUI*>(pm.FindControl("result_DPI3_slider_Quoll"));

    std::vector<double> edit, direct, read, libraryRead;
    for (int i = 0; i < runs; ++i) {
        // An edit through the page.
        slider->SetValue(i % 2 ? 9 : 10);
        auto start = Clock::now();
        pm.SendNotify(slider, kit::DUI_MSGTYPE_VALUECHANGED);
        shell::test::PumpUntil([&] { return frame->IsWorkerRunning(); });
        shell::test::PumpUntil(settled);
        edit.push_back(Ms(start));

        // The same library calls, directly.
        start = Clock::now();
        api.Device_Set_Current_CPI_Gear_Quoll(2);
        api.Device_Set_Number_CPI_Quoll(6);
        api.Device_Set_CPI_Value_Quoll(2, i % 2 ? 10 : 9);
        api.Device_Set_CPI_Color_Quoll(2, 0, 0, 255);
        direct.push_back(Ms(start));

        // Connect, read everything and show the page.
        start = Clock::now();
        page->PrepareRead();
        page->ConnectAndRead();
        shell::test::PumpUntil([&] { return page->IsConnected() && settled(); });
        pm.UpdateLayout();
        read.push_back(Ms(start));

        // The library's open and whole read alone.
        const shell::DeviceIds ids = shell::FamilyDeviceIds::get(shell::DeviceFamily::Quoll);
        start = Clock::now();
        int layout = 0;
        api.InitMCUDevice_Quoll(ids.vid, ids.pid, 1);
        api.ReadDeviceData_Quoll(&layout);
        libraryRead.push_back(Ms(start));
    }
    const kit::WindowHandle window = frame->GetHWND();
    frame->Close();
    shell::test::PumpUntil([&] { return !kit::IsWindow(window); }, std::chrono::seconds(2));

    const double e = Median(edit), d = Median(direct), r = Median(read), l = Median(libraryRead);
    std::printf("Quoll page against the device library (median of %d, ms)\n", runs);
    std::printf("  %-34s %8s %8s %7s %6s\n", "", "page", "library", "ratio", "goal");
    std::printf("  %-34s %8.1f %8.1f %7.2f %6.1f\n", "DPI slider edit to the mouse", e, d, e / d, 2.0);
    std::printf("  %-34s %8.1f %8.1f %7.2f %6.1f\n", "connect, read all, show the page", r, l, r / l, 1.5);
    return 0;
}
