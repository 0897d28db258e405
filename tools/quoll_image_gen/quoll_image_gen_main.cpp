// quoll-image-gen: writes one of the default configuration images.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "family_default_image.h"

namespace {

const char kUsage[] =
    "usage: quoll-image-gen [--family quoll|tarsel|vimbra] [--layout classic|strip]\n"
    "                       [--variant 1|2|3] OUT.bin\n"
    "Writes a 2048-byte default configuration image with valid checksums. A Quoll\n"
    "image needs --layout; Tarsel and Vimbra controllers have one layout each.\n";

int usage_error(const char* problem) {
    std::fprintf(stderr, "quoll-image-gen: %s\n%s", problem, kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string family_name = "quoll";
    std::string layout_name;
    std::string variant_name = "1";
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--layout" || arg == "--variant" || arg == "--family") {
            if (i + 1 >= argc) return usage_error("option needs a value");
            (arg == "--layout" ? layout_name : arg == "--family" ? family_name : variant_name) =
                argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            return usage_error("unknown option");
        } else if (out.empty()) {
            out = arg;
        } else {
            return usage_error("one output file only");
        }
    }
    const auto family = quoll::sim::family_from_name(family_name);
    if (!family) return usage_error("--family must be quoll, tarsel or vimbra");
    const auto own_layout = quoll::sim::family_traits(*family).layout;
    quoll::sim::Layout layout = own_layout.value_or(quoll::sim::Layout::Classic);
    if (layout_name == "classic")
        layout = quoll::sim::Layout::Classic;
    else if (layout_name == "strip")
        layout = quoll::sim::Layout::Strip;
    else if (!layout_name.empty() || !own_layout)
        return usage_error("--layout must be classic or strip");
    if (own_layout && layout != *own_layout)
        return usage_error("that family's controllers have the other layout");
    if (variant_name != "1" && variant_name != "2" && variant_name != "3")
        return usage_error("--variant must be 1, 2 or 3");
    if (out.empty()) return usage_error("no output file");

    const auto image = quoll::sim::family_default_image(*family, layout, std::stoi(variant_name));
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(image.data()), image.size());
    if (!file.flush()) {
        std::fprintf(stderr, "quoll-image-gen: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
