#pragma once
// The Tarsel and Vimbra libraries mirror the Quoll library's functions under
// their own names, so the Quoll library on a simulated Quoll can stand in for
// either while their own simulators are not at hand. The stand-in tables
// bind the shared names to the Quoll functions and adapt the rest: the
// whole-device read, the lighting rate, the writes after which the mouse
// restarts (they return once it is back, as a mirror library's would), and
// the Vimbra-only names, which keep their values in memory here.

#include <array>
#include <atomic>

#include "shell/device_api.h"

namespace families::test {

struct StandInState {
    std::atomic<int> lastVimbraFlag{-1};  // the mode flag of the last Vimbra rate transfer
    std::array<std::array<unsigned char, 4>, 5> comboKeys{};
    std::atomic<int> randomTime{0};
};
StandInState& StandIn();

const shell::TarselEntryPoints& TarselOnQuoll();
const shell::VimbraEntryPoints& VimbraOnQuoll();

}  // namespace families::test
