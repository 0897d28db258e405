// Each device library DLL loaded, opened (its notification thread started
// where it has one) and unloaded a thousand times against its simulator.
// A library that can close its device (Corvix, Corvix driver) or has no
// thread (Plenn) is gone after each unload, its thread with it: the thread
// holds the DLL until it ends, through FreeLibraryAndExitThread. The Quoll,
// Tarsel and Vimbra libraries have no close; their notification thread keeps
// the DLL loaded after the host lets go of it (the program keeps them for its
// whole life anyway), and every reload takes up that same instance. Either
// way no cycle leaves a thread or a bus connection more behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "support/linux_host.h"
#include "support/wine_test_support.h"

namespace wine_test {
namespace {

constexpr int kVid = 0x3151;

// 1000 unless VORTELIN_LOAD_CYCLES says otherwise: the test command runs
// fewer, as each cycle opens and reads a device through wine's sockets.
int cycle_count() {
    const char* text = std::getenv("VORTELIN_LOAD_CYCLES");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 1000;
}

struct Case {
    const char* name;
    const wchar_t* dll;
    const char* program;
    const char* arguments;
    // Opens the device and starts what runs beside it; 0 on success.
    // `fresh`: this load made a new instance of the DLL.
    std::function<int(const LoadedDll&, bool fresh)> open;
    // Closes the device before the unload; null where the library has no close.
    std::function<int(const LoadedDll&)> close;
};

template <typename F>
F entry(const LoadedDll& dll, const char* name) {
    return dll.get<F>(name);
}

int open_quoll_protocol(const LoadedDll& d, const std::string& suffix, bool fresh) {
    const auto init = entry<int(__stdcall*)(int, int, int)>(d, ("InitMCUDevice_" + suffix).c_str());
    const auto set_callback =
        entry<int(__stdcall*)(void(__stdcall*)(int*, int*, void*), void*)>(d, ("Device_SetCallBack_" + suffix).c_str());
    if (!init || !set_callback || init(kVid, 0x4010, 0) != 0) return -1;
    // The first read starts the notification thread; an instance still
    // loaded has it running already, and is only opened again.
    if (fresh && suffix == "Quoll") {
        int layout = 0;
        if (entry<int(__stdcall*)(int*)>(d, "ReadDeviceData_Quoll")(&layout) != 0) return -1;
    } else if (fresh && entry<int(__stdcall*)()>(d, ("ReadDeviceData_" + suffix).c_str())() != 0) {
        return -1;
    }
    return set_callback([](int*, int*, void*) {}, nullptr);
}

const Case kCases[] = {
    {"Quoll", L"HalvaneIT_Quoll.dll", "vhid-quoll", "--family quoll",
     [](const LoadedDll& d, bool fresh) { return open_quoll_protocol(d, "Quoll", fresh); }, nullptr},
    {"Tarsel", L"HalvaneIT_Tarsel.dll", "vhid-quoll", "--family tarsel",
     [](const LoadedDll& d, bool fresh) { return open_quoll_protocol(d, "Tarsel", fresh); }, nullptr},
    {"Vimbra", L"HalvaneIT_Vimbra.dll", "vhid-quoll", "--family vimbra",
     [](const LoadedDll& d, bool fresh) { return open_quoll_protocol(d, "Vimbra", fresh); }, nullptr},
    {"Corvix", L"HalvaneIT_Corvix.dll", "vhid-corvix", "--family corvix",
     [](const LoadedDll& d, bool) {
         const auto init = entry<int(__stdcall*)(int, int)>(d, "InitMCUDevice_Corvix");
         const auto set_callback = entry<int(__stdcall*)(void(__stdcall*)(int*, int*, void*), void*)>(
             d, "Device_SetCallBack_Corvix");
         if (!init || !set_callback || init(kVid, 0x4002) != 0) return -1;
         return set_callback([](int*, int*, void*) {}, nullptr);
     },
     [](const LoadedDll& d) { return entry<int(__stdcall*)()>(d, "CloseMCUDevice_Corvix")(); }},
    {"Corvix_Driver", L"HalvaneIT_Corvix_Driver.dll", "vhid-corvix", "--family driver",
     [](const LoadedDll& d, bool) {
         const auto init = entry<int(__stdcall*)(int, int, unsigned char, unsigned char, unsigned char,
                                                 unsigned char)>(d, "InitMCUDevice_Corvix_Driver");
         return init ? init(kVid, 0x4002, 0, 0, 0, 0) : -1;
     },
     [](const LoadedDll& d) { return entry<int(__stdcall*)()>(d, "CloseMCUDevice_Corvix_Driver")(); }},
    {"Plenn", L"HalvaneIT_Plenn.dll", "vhid-plenn", "",
     [](const LoadedDll& d, bool) {
         const auto init = entry<int(__stdcall*)(int, int)>(d, "InitMCUDevice");
         return init ? init(kVid, 0x4001) : -1;
     },
     [](const LoadedDll&) { return 0; }},
};

class LoadCycles : public ::testing::TestWithParam<size_t> {
protected:
    static void SetUpTestSuite() {
        // The system libraries the DLLs import stay loaded, as in the program
        // (which runs COM on its threads): reloading them each cycle would
        // only measure wine.
        for (const wchar_t* system : {L"ole32.dll", L"setupapi.dll", L"hid.dll", L"ws2_32.dll"})
            LoadLibraryW(system);
    }
};

TEST_P(LoadCycles, AThousandLoadsOpensAndUnloadsLeaveNothingBehind) {
    const Case& c = kCases[GetParam()];
    const int cycles = cycle_count();
    LinuxHost host;
    ASSERT_TRUE(host.connected()) << "not started by wine_test_host";
    ASSERT_TRUE(host.start("device", c.program, c.arguments));

    const int threads = thread_count();
    const int connections = host.bus_connections();
    ASSERT_GE(connections, 0);
    // What stays after an unload: nothing, or the one loaded instance with
    // its notification thread and its device connections.
    int kept_threads = 0, kept_connections = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        {
            const bool fresh = GetModuleHandleW(c.dll) == nullptr;
            LoadedDll dll(c.dll);
            ASSERT_TRUE(dll.loaded()) << "cycle " << cycle;
            ASSERT_EQ(c.open(dll, fresh), 0) << "cycle " << cycle;
            if (c.close) {
                ASSERT_EQ(c.close(dll), 0) << "cycle " << cycle;
            }
        }
        if (c.close) {
            // The notification thread ends, and drops the DLL as it goes.
            ASSERT_TRUE(eventually([&] { return GetModuleHandleW(c.dll) == nullptr; }))
                << "still loaded after cycle " << cycle;
            ASSERT_TRUE(eventually([&] { return thread_count() == threads; }))
                << "cycle " << cycle << " left " << thread_count() - threads << " threads";
        } else if (cycle == 0) {
            ASSERT_NE(GetModuleHandleW(c.dll), nullptr);
            kept_threads = thread_count() - threads;
            kept_connections = host.bus_connections() - connections;
            EXPECT_LE(kept_threads, 1);
        } else {
            ASSERT_TRUE(eventually([&] { return thread_count() == threads + kept_threads; }))
                << "cycle " << cycle << " left " << thread_count() - threads - kept_threads
                << " threads more";
        }
        // Checked now and then: asking the host costs a round trip.
        if (cycle % 100 == 99 || cycle + 1 == cycles) {
            ASSERT_TRUE(eventually([&] { return host.bus_connections() == connections + kept_connections; }))
                << "cycle " << cycle << ": " << host.bus_connections() - connections - kept_connections
                << " bus connections more than after the first";
        }
    }
    std::printf("%s: %d cycles; after them %d threads and %d bus connections beside the test's own\n",
                c.name, cycles, kept_threads, kept_connections);
    host.stop("device");
}

INSTANTIATE_TEST_SUITE_P(Libraries, LoadCycles, ::testing::Range<size_t>(0, std::size(kCases)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(kCases[info.param].name);
                         });

}  // namespace
}  // namespace wine_test
