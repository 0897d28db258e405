#pragma once
// Peers on the virtual HID bus that break its rules in one way each, for
// showing that no host hangs or crashes on them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quoll::test {

enum class Hostility {
    NeverAccepts,        // listens, but leaves every connection in its queue
    QueueFull,           // its queue of unaccepted connections is full
    SilentAfterAccept,   // accepts and never sends a byte
    ClosesAtOnce,        // accepts and hangs up
    WrongFirstFrame,     // an answer frame where the descriptor belongs
    ShortDescriptor,     // a descriptor too short to hold the IDs
    DescriptorCutShort,  // a descriptor header announcing 65535 bytes, a few of them, silence
    DescriptorOnly,      // a valid descriptor (a Quoll's IDs), then never an answer
    AnswersWrongKind,    // valid descriptor; input report frames where answers belong
    AnswersWrongLength,  // valid descriptor; answers with too few report bytes
    AnswersCutShort,     // valid descriptor; an answer header announcing 65535 bytes, then silence
};

std::string_view name_of(Hostility hostility);
// Whether the peer sends a valid descriptor, so that it is listed as an interface.
bool describes_itself(Hostility hostility);
const std::vector<Hostility>& every_hostility();

// One such peer at `directory`/`name`.sock, served by a thread of its own,
// until destroyed. It declares the IDs of a Quoll mouse, so that every host
// looking for one has to get past it.
class HostileBusPeer {
public:
    HostileBusPeer(const std::string& directory, const std::string& name, Hostility hostility);
    ~HostileBusPeer();
    HostileBusPeer(const HostileBusPeer&) = delete;
    HostileBusPeer& operator=(const HostileBusPeer&) = delete;

    const std::string& path() const { return path_; }

private:
    class Server;
    std::string path_;
    std::unique_ptr<Server> server_;
};

// Hostile peers of the given kinds, named `prefix` and a number: "0..." sorts
// before any device, "z..." after the simulators'.
std::vector<std::unique_ptr<HostileBusPeer>> hostile_peers(const std::string& directory,
                                                           const std::vector<Hostility>& kinds,
                                                           const std::string& prefix = "0hostile");

}  // namespace quoll::test
