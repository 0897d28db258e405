// Fuzz target: the layout parser and builder, attribute lists and image
// descriptions, fed with arbitrary bytes. Laying out text measures it, which
// needs the application object: an offscreen one is made first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kit/core/dialog_builder.h"
#include "kit/core/image_description.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"

// libFuzzer calls it before the first input; the replay driver does too.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kit::CPaintManagerUI::Initialize(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)kit::ImageDescription::Parse(text);
    (void)kit::ParseAttributeList(text);
    (void)kit::ParseColor(text);
    (void)kit::ParseRect(text);
    kit::CPaintManagerUI pm;
    pm.SetResourceRoot("/nonexistent-skin");
    kit::CDialogBuilder builder;
    auto root = builder.CreateFromString(text, nullptr, &pm, "fuzz");
    if (root) {
        pm.AttachDialog(std::move(root));
        pm.UpdateLayout();
    }
    return 0;
}
