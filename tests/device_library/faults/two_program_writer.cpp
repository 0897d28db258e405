// two-program-writer FAMILY ROLE SECONDS LIBRARY: one of two programs
// sharing one device on the virtual bus (VORTELIN_VHID_DIR). For SECONDS it
// writes the settings its role owns (the other program owns others, in the
// same blocks), as a program does after reading the device once, and now
// and then reads the device whole to see that the last value of each of its
// settings is there. Prints one line:
//   writes N failed N reads N damaged N unreadable N lost N
// where "lost" counts a success whose value the device did not hold, or a
// value of this program's that another write took back.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "HalvaneIT_Quoll.h"

namespace {

constexpr int kVid = 0x3151;
constexpr int kDamaged = static_cast<int>(0x8000FFFFu);

void* sym(void* lib, const std::string& name) {
    void* f = ::dlsym(lib, name.c_str());
    if (!f) {
        std::fprintf(stderr, "missing %s\n", name.c_str());
        std::exit(2);
    }
    return f;
}
template <typename F>
F* fn(void* lib, const std::string& name) {
    return reinterpret_cast<F*>(sym(lib, name));
}

// One program's view of its family: open and read, write its setting with a
// value, a whole read, and the value the device holds for its setting (after
// a whole read).
struct Program {
    std::function<int()> open;
    std::vector<std::function<int(int value)>> writes;  // one per owned setting
    std::function<int()> read;
    // After a read that returned 0: the value the device holds for setting i.
    std::function<int(size_t setting)> held;
};

Program mirror(void* lib, const std::string& family, bool a) {
    const std::string s = "_" + family;
    auto init = fn<decltype(::InitMCUDevice_Quoll)>(lib, "InitMCUDevice" + s);
    std::function<int()> read;
    if (family == "Quoll") {
        auto r = fn<decltype(::ReadDeviceData_Quoll)>(lib, "ReadDeviceData_Quoll");
        read = [r] {
            int layout = 0;
            return r(&layout);
        };
    } else {
        auto r = fn<int()>(lib, "ReadDeviceData" + s);
        read = [r] { return r(); };
    }
    auto set_colour = fn<decltype(::Device_Set_CPI_Color_Quoll)>(lib, "Device_Set_CPI_Color" + s);
    auto get_colour = fn<decltype(::Device_Get_CPI_Color_Quoll)>(lib, "Device_Get_CPI_Color" + s);
    auto set_key = fn<decltype(::Devcie_Set_Macro_Key_Quoll)>(lib, "Devcie_Set_Macro_Key" + s);
    auto get_key = fn<decltype(::Devcie_Get_Macro_Key_Quoll)>(lib, "Devcie_Get_Macro_Key" + s);
    auto set_fire = fn<decltype(::Device_Set_Fire_Key_Data_Quoll)>(lib, "Device_Set_Fire_Key_Data" + s);
    auto get_fire = fn<decltype(::Device_Get_Fire_Key_Data_Quoll)>(lib, "Device_Get_Fire_Key_Data" + s);
    // A owns level 1's colour, key 2 of table 1 and fire key 0; B level 2's
    // colour, key 3 of table 2 and fire key 1: the same blocks each time.
    const int level = a ? 1 : 2, table = a ? 1 : 2, key = a ? 2 : 3, fire = a ? 0 : 1;
    Program p;
    p.open = [=] { return init(kVid, 0x4010, 0); };
    p.read = read;
    p.writes = {
        [=](int v) { return set_colour(level, static_cast<unsigned char>(v), 0x10, 0x20); },
        [=](int v) { return set_key(table, key, 0x02, static_cast<unsigned char>(v), 0x04, 0x00); },
        [=](int v) { return set_fire(fire, v, 100 + v); },
    };
    p.held = [=](size_t setting) {
        unsigned char b[4] = {};
        int count = 0, time = 0;
        switch (setting) {
            case 0: return get_colour(level, &b[0], &b[1], &b[2]) == 0 ? int(b[0]) : -1;
            case 1: return get_key(table, key, &b[0], &b[1], &b[2], &b[3]) == 0 ? int(b[1]) : -1;
            default: return get_fire(fire, &count, &time) == 0 ? count : -1;
        }
    };
    return p;
}

Program corvix(void* lib, bool driver, bool a) {
    const std::string s = driver ? "_Corvix_Driver" : "_Corvix";
    auto read = fn<int()>(lib, "ReadMCUDevice" + s);
    auto commit = fn<int()>(lib, "WriteMCUDevice" + s);
    auto set_dpi = fn<int(int, int)>(lib, "Device_Set_CPI_Value" + s);
    auto get_dpi = fn<int(int*, int)>(lib, "Device_Get_CPI_Value" + s);
    auto set_key = fn<int(int, int, unsigned char, unsigned char, unsigned char)>(lib, "Device_Set_Pro_File_Data" + s);
    auto get_key = fn<int(int, int, unsigned char*, unsigned char*, unsigned char*)>(lib, "Device_Get_Pro_File_Data" + s);
    auto set_mode = fn<int(int)>(lib, "Device_Set_Key_Mode" + s);
    auto get_mode = fn<int(int*)>(lib, "Device_Get_Key_Mode" + s);
    Program p;
    if (driver) {
        auto init = fn<int(int, int, unsigned char, unsigned char, unsigned char, unsigned char)>(
            lib, "InitMCUDevice" + s);
        // The host's word: the default configuration's, so that both agree.
        p.open = [=] { return init(kVid, 0x4002, 1, 1, 0, 2); };
    } else {
        auto init = fn<int(int, int)>(lib, "InitMCUDevice" + s);
        p.open = [=] { return init(kVid, 0x4002); };
    }
    p.read = read;
    // A owns two DPI levels; B the key mode and a key of table 1.
    if (a) {
        p.writes = {
            [=](int v) { return set_dpi(1000 + v, 1) == 0 ? commit() : -1; },
            [=](int v) { return set_dpi(2000 + v, 4) == 0 ? commit() : -1; },
        };
        p.held = [=](size_t setting) {
            int dpi = -1;
            if (get_dpi(&dpi, setting == 0 ? 1 : 4) != 0) return -1;
            return dpi - (setting == 0 ? 1000 : 2000);
        };
    } else {
        p.writes = {
            [=](int v) { return set_mode(v & 1) == 0 ? commit() : -1; },
            [=](int v) { return set_key(0, 6, 0x01, static_cast<unsigned char>(v), 0x00) == 0 ? commit() : -1; },
        };
        p.held = [=](size_t setting) {
            int mode = -1;
            unsigned char b[3] = {};
            if (setting == 0) return get_mode(&mode) == 0 ? mode : -1;
            return get_key(0, 6, &b[0], &b[1], &b[2]) == 0 ? int(b[1]) : -1;
        };
    }
    return p;
}

Program plenn(void* lib, bool a) {
    auto init = fn<int(int, int)>(lib, "InitMCUDevice");
    auto write_led = fn<int(int, unsigned char, unsigned char, unsigned char, unsigned char)>(lib, "Device_WriteLedData");
    auto get_led = fn<int(int, unsigned char*, unsigned char*, unsigned char*, unsigned char*)>(lib, "Device_GetLedData");
    auto write_table = fn<int(int, const unsigned char*)>(lib, "Device_WriteProFileData");
    auto get_table = fn<int(int, unsigned char*)>(lib, "Device_GetProFileData");
    auto read_memory = fn<int(unsigned char*)>(lib, "Device_ReadEEPromData");
    Program p;
    p.open = [=] { return init(kVid, 0x4001); };
    p.read = [=] {
        std::vector<unsigned char> memory(2048);
        return read_memory(memory.data());
    };
    // A owns LED group 0, B profile table 1.
    if (a) {
        p.writes = {[=](int v) { return write_led(0, static_cast<unsigned char>(v % 5), 2, 2, 0); }};
        p.held = [=](size_t) {
            unsigned char b[4] = {};
            return get_led(0, &b[0], &b[1], &b[2], &b[3]) == 0 ? int(b[0]) : -1;
        };
    } else {
        p.writes = {[=](int v) {
            std::vector<unsigned char> table(216, 0);
            for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<unsigned char>(i + v);
            return write_table(1, table.data());
        }};
        p.held = [=](size_t) {
            std::vector<unsigned char> table(216);
            return get_table(1, table.data()) == 0 ? int(table[0]) : -1;
        };
    }
    return p;
}

// The value a setting stores for a write number: what `held` gives back.
int stored(const std::string& family, bool a, size_t setting, int v) {
    if (family == "Plenn") return a ? v % 5 : v & 0xFF;
    if (family == "Corvix" || family == "CorvixDriver") return !a && setting == 0 ? (v & 1) : v;
    return v & 0xFF;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: two-program-writer FAMILY A|B SECONDS LIBRARY\n");
        return 2;
    }
    const std::string family = argv[1];
    const bool a = std::string(argv[2]) == "A";
    const double seconds = std::atof(argv[3]);
    void* lib = ::dlopen(argv[4], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 2;
    }
    Program p = family == "Plenn"          ? plenn(lib, a)
                : family == "Corvix"       ? corvix(lib, false, a)
                : family == "CorvixDriver" ? corvix(lib, true, a)
                                           : mirror(lib, family, a);
    if (p.open() != 0 || p.read() != 0) {
        std::fprintf(stderr, "cannot open and read the device\n");
        return 1;
    }

    long writes = 0, failed = 0, reads = 0, damaged = 0, unreadable = 0, lost = 0;
    std::vector<int> last(p.writes.size(), -1);  // value of each setting's last good write
    std::mt19937 random(a ? 1 : 2);
    // Reads until one comes through, then compares every setting of ours.
    auto check = [&] {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int r = p.read();
            ++reads;
            if (r == kDamaged) ++damaged;
            if (r != 0) {
                ++unreadable;
                continue;
            }
            for (size_t i = 0; i < last.size(); ++i)
                if (last[i] >= 0 && p.held(i) != stored(family, a, i, last[i])) {
                    std::fprintf(stderr, "%s %s: setting %zu holds %d, not %d\n", family.c_str(),
                                 argv[2], i, p.held(i), stored(family, a, i, last[i]));
                    ++lost;
                    last[i] = -1;
                }
            return;
        }
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int value = 0;
    while (std::chrono::steady_clock::now() < end) {
        // A breath between calls, as any program takes: without it the one
        // that has the device keeps it, and the two would take turns in long
        // runs instead of call by call.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        if (random() % 32 == 0) {
            check();
            continue;
        }
        const size_t setting = random() % p.writes.size();
        value = (value + 1) % 200;
        if (p.writes[setting](value) == 0) {
            ++writes;
            last[setting] = value;
        } else {
            ++failed;
            // The device may or may not hold it now: no claim either way.
            last[setting] = -1;
        }
    }
    check();
    std::printf("writes %ld failed %ld reads %ld damaged %ld unreadable %ld lost %ld\n", writes,
                failed, reads, damaged, unreadable, lost);
    return 0;
}
