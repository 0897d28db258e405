#pragma once
// The bus relay (device_library/hid/virtual_bus_relay.h): lets hosts whose
// socket library has no Unix-domain sockets (a Windows program under wine)
// reach the interfaces and transaction locks of one bus folder over loopback
// TCP. Each connection is served by a thread of its own.

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace quoll::relay {

class VirtualBusRelay {
public:
    explicit VirtualBusRelay(std::string directory);
    ~VirtualBusRelay();
    VirtualBusRelay(const VirtualBusRelay&) = delete;
    VirtualBusRelay& operator=(const VirtualBusRelay&) = delete;

    // Listens on a loopback port and names it in the folder's port file.
    // False with `error` set when it cannot.
    bool start(std::string& error);
    // Ends every connection and removes the port file.
    void stop();
    int port() const { return port_; }
    // Connections and the sockets they reach that are open now: what hosts
    // hold on the bus through the relay.
    size_t open_connections();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void accept_connections();
    void serve(int client);
    void relay_interface(int client, const std::string& name);
    void hold_lock(int client, const std::string& name);
    // Connections stop() must end; false once stopping.
    bool track(int fd);
    void untrack(int fd);

    const std::string directory_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::set<int> open_;
    std::list<Worker> workers_;
    bool stopping_ = false;
};

}  // namespace quoll::relay
