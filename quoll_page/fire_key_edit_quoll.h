#pragma once
// The fire-macro section of the Quoll page: the shared fire-macro editor over
// the program-wide Quoll model, with the seven weapon presets (the last two
// spread over several records on the classic layout) and the keep-left flag.
// Every accepted edit writes the preset's records to the mouse at once.

#include <vector>

#include "mouse/fire_macro_editor.h"
#include "mouse/quoll_page_context.h"

class FireKeyEdit_Quoll : public mouse::FireMacroEditor {
  public:
    static constexpr int kPresets = 7;

    explicit FireKeyEdit_Quoll(mouse::QuollPageContext& context);
    ~FireKeyEdit_Quoll() override;
    FireKeyEdit_Quoll(const FireKeyEdit_Quoll&) = delete;
    FireKeyEdit_Quoll& operator=(const FireKeyEdit_Quoll&) = delete;

    // The program's one instance, nullptr while there is none.
    static FireKeyEdit_Quoll* Instance();

    // Records preset p uses on the mouse's layout, in segment order.
    static std::vector<int> RecordsOf(int preset, int layout);
};
