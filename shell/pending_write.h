#pragma once
// A write request as a page took it when the user made the edit: the
// request code, the one setting it writes, and what the page's worker side
// needs to send it. The shell keeps requests in order until their turn
// comes; the page's model may have changed by then, so the request carries
// its own copy.

#include <any>
#include <string>

namespace shell {

struct PendingWrite {
    int code = 0;
    // The setting the request writes and the values it changed ("dpi 3
    // value"): a later request for the same one replaces it. Empty: never
    // replaced.
    std::string setting;
    // The page's own record of the write, handed back to it when the turn comes.
    std::any work;
};

}  // namespace shell
