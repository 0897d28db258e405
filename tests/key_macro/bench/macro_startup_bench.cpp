// Start-up of the program with a full macro folder (50 files of 853 macros
// each) against start-up with an empty one, against a simulated Quoll, and
// the time the macro folder alone takes to load. Goal: the full folder costs
// at most 1.2 times the empty start-up.
//
//   macro_startup_bench [runs]
//   macro_startup_bench --generate FOLDER   (only writes the 50 files)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/startup_figures.h"
#include "key_macro/macro_hex_file.h"
#include "key_macro/macro_library.h"
#include "support/virtual_quoll.h"

namespace {

constexpr int kFiles = 50;

// 50 files "Set00" .. "Set49" of 853 macros each, every macro a loop header,
// a few dozen key and mouse events with delays, and its end mark.
bool GenerateMacroFolder(const std::string& folder) {
    std::filesystem::create_directories(folder);
    key_macro::MacroList macros;
    for (std::size_t m = 0; m < key_macro::kMaxMacroRecords; ++m) {
        std::vector<std::uint8_t> events{0xFD, static_cast<std::uint8_t>(1 + m % 254)};
        for (int e = 0; e < 30; ++e) {
            const auto key = static_cast<std::uint8_t>(0x04 + (m + static_cast<std::size_t>(e)) % 26);
            events.insert(events.end(), {0x82, key, 0xFE, 0x00, 0x20, 0x02, key, 0xA1, 0x21});
        }
        events.insert(events.end(), {0xFC, 0x00});
        char name[8];
        std::snprintf(name, sizeof name, "M%03zu", m);
        macros.push_back(key_macro::MakeMacroEntry(key_macro::FromUtf8(name), std::move(events)));
    }
    for (int f = 0; f < kFiles; ++f) {
        char file[16];
        std::snprintf(file, sizeof file, "/Set%02d.hex", f);
        if (!key_macro::WriteMacroFile(macros, folder + file)) return false;
    }
    return true;
}

double LoadFolderMs(const std::string& root, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        key_macro::MacroLibrary library(root);
        const auto start = std::chrono::steady_clock::now();
        library.LoadMacroFolder();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (library.Folder().size() != kFiles) return -1;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--generate") return GenerateMacroFolder(argv[2]) ? 0 : 1;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    quollctl::test::VirtualQuoll mouse;
    const std::string emptyHome = quollctl::test::temp_folder() + "/empty-home";
    const std::string fullHome = quollctl::test::temp_folder() + "/full-home";
    std::filesystem::create_directories(emptyHome);
    key_macro::MacroLibrary full(fullHome + "/Halvane_MacroBin");
    if (!GenerateMacroFolder(full.FolderPath())) {
        std::fprintf(stderr, "could not write the macro folder\n");
        return 1;
    }
    auto environment = [&](const std::string& home) {
        return std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + home,
                                        "XDG_DATA_HOME=" + home, "VORTELIN_VHID_DIR=" + mouse.dir()};
    };

    std::vector<bench::Figures> empty, loaded;
    for (int i = 0; i < runs; ++i) {
        empty.push_back(bench::RunOnce(VORTELIN_PROGRAM, {"--startup-figures"}, environment(emptyHome)));
        loaded.push_back(bench::RunOnce(VORTELIN_PROGRAM, {"--startup-figures"}, environment(fullHome)));
    }
    const bench::Figures e = bench::Median(empty), l = bench::Median(loaded);
    const double loadMs = LoadFolderMs(full.Root(), runs);
    std::printf("start-up to window shown, Quoll read (median of %d)\n", runs);
    std::printf("  %-36s %10s %12s\n", "", "time ms", "resident MB");
    std::printf("  %-36s %10.0f %12.1f\n", "empty macro folder", e.ms, e.rssMb);
    std::printf("  %-36s %10.0f %12.1f\n", "50 files x 853 macros", l.ms, l.rssMb);
    std::printf("  %-36s %10.2f %12s\n", "ratio (goal <= 1.20)", e.ms > 0 ? l.ms / e.ms : -1.0, "");
    std::printf("  %-36s %10.1f %12s\n", "LoadMacroFolder alone, 50 x 853", loadMs, "");
    return e.ms >= 0 && l.ms >= 0 ? 0 : 1;
}
