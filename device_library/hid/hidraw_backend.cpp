#include "hidraw_backend.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <mutex>
#include <string_view>
#include <utility>

#include "lock_wait.h"
#include "report_descriptor.h"

namespace quoll::hid {

namespace {

constexpr std::string_view kClassDir = "/sys/class/hidraw";
constexpr std::string_view kDevDir = "/dev/";
constexpr std::string_view kNodePrefix = "hidraw";
// The largest descriptor the kernel keeps, and so the size of its sysfs copy.
constexpr size_t kMaxDescriptorSize = 4096;
constexpr size_t kMaxUeventSize = 4096;

// N of "hidrawN"; nullopt for any other name.
std::optional<unsigned> node_number(std::string_view name) {
    if (!name.starts_with(kNodePrefix)) return std::nullopt;
    name.remove_prefix(kNodePrefix.size());
    unsigned number = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (name.empty() || ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return number;
}

// /dev/hidrawN -> /sys/class/hidraw/hidrawN, where the kernel describes it.
std::string sysfs_dir(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return std::string(kClassDir) + "/" + name;
}

template <typename T>
std::optional<T> parse_hex(std::string_view text) {
    T value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "HID_ID=0003:0000VVVV:0000PPPP" from a uevent file.
std::optional<HidrawProbe> parse_hid_id(std::string_view uevent) {
    constexpr std::string_view kKey = "HID_ID=";
    while (!uevent.empty()) {
        const size_t eol = uevent.find('\n');
        std::string_view line = uevent.substr(0, eol);
        uevent.remove_prefix(eol == std::string_view::npos ? uevent.size() : eol + 1);
        if (!line.starts_with(kKey)) continue;
        line.remove_prefix(kKey.size());
        const size_t first = line.find(':');
        const size_t second = line.find(':', first == std::string_view::npos ? 0 : first + 1);
        if (first == std::string_view::npos || second == std::string_view::npos)
            return std::nullopt;
        const auto bus = parse_hex<uint32_t>(line.substr(0, first));
        const auto vendor = parse_hex<uint32_t>(line.substr(first + 1, second - first - 1));
        const auto product = parse_hex<uint32_t>(line.substr(second + 1));
        if (!bus || !vendor || !product) return std::nullopt;
        HidrawProbe probe;
        probe.bus_type = static_cast<uint16_t>(*bus);
        probe.caps.vendor_id = static_cast<uint16_t>(*vendor);
        probe.caps.product_id = static_cast<uint16_t>(*product);
        return probe;
    }
    return std::nullopt;
}

std::optional<ReportDescriptor> sysfs_descriptor(HidrawSystem& system, const std::string& path) {
    const auto bytes =
        system.read_file(sysfs_dir(path) + "/device/report_descriptor", kMaxDescriptorSize);
    if (!bytes) return std::nullopt;
    return ReportDescriptor::parse(*bytes);
}

// A descriptor owned through the seam, closed when it goes.
class ScopedFd {
public:
    ScopedFd(std::shared_ptr<HidrawSystem> system, int fd) : system_(std::move(system)), fd_(fd) {}
    ScopedFd(ScopedFd&& other) noexcept
        : system_(std::move(other.system_)), fd_(std::exchange(other.fd_, -1)) {}
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    ScopedFd& operator=(ScopedFd&&) = delete;
    ~ScopedFd() {
        if (fd_ >= 0) system_->close(fd_);
    }
    int get() const { return fd_; }

private:
    std::shared_ptr<HidrawSystem> system_;
    int fd_ = -1;
};

class HidrawDevice final : public HidDevice {
public:
    HidrawDevice(std::shared_ptr<HidrawSystem> system, std::string path, ScopedFd device,
                 ScopedFd wake)
        : system_(std::move(system)),
          path_(std::move(path)),
          device_(std::move(device)),
          wake_(std::move(wake)) {}

    std::optional<InterfaceCaps> caps() override {
        HidrawRawInfo info;
        if (const int result = system_->get_raw_info(device_.get(), info); result < 0) {
            errno = -result;
            return std::nullopt;
        }
        const ReportDescriptor* parsed = descriptor();
        if (!parsed) {
            errno = EIO;
            return std::nullopt;
        }
        InterfaceCaps caps;
        caps.vendor_id = info.vendor_id;
        caps.product_id = info.product_id;
        caps.feature_report_length = parsed->lengths().feature;
        caps.input_report_length = parsed->lengths().input;
        // One node carries every collection of its USB interface, while other
        // systems give each top-level collection an interface of its own. A
        // node holding the configuration collection (8-byte feature reports)
        // answers with that collection's figures, so it matches the same way.
        for (const TopLevelCollection& collection : parsed->collections()) {
            if (collection.lengths.feature == 8 && caps.feature_report_length != 8) {
                caps.feature_report_length = collection.lengths.feature;
                caps.input_report_length = collection.lengths.input;
            }
        }
        return caps;
    }

    bool send_feature_report(std::span<const uint8_t> report) override {
        const int result = system_->set_feature(device_.get(), report);
        if (result < 0) return failed(-result);
        if (static_cast<size_t>(result) != report.size()) return failed(EIO);
        return true;
    }

    bool get_feature_report(std::span<uint8_t> report) override {
        // The answer lands in a copy so that a failed or short get leaves the
        // caller's buffer as it was prepared.
        std::vector<uint8_t> answer(report.begin(), report.end());
        const int result = system_->get_feature(device_.get(), answer);
        if (result < 0) return failed(-result);
        if (static_cast<size_t>(result) != report.size()) return failed(EIO);
        std::copy(answer.begin(), answer.end(), report.begin());
        return true;
    }

    bool read_input_report(std::span<uint8_t> report) override {
        if (report.empty()) return failed(EINVAL);
        // hidraw hands over unnumbered reports without an ID byte; put the
        // zero ID in front so that byte 0 is the report ID on every bus.
        const ReportDescriptor* parsed = descriptor();
        const bool add_zero_id = parsed && !parsed->uses_report_ids();
        const std::span<uint8_t> data = add_zero_id ? report.subspan(1) : report;
        // One reader at a time: two that both saw the node readable would
        // race for one report, and the loser would block in read() until the
        // next one, deaf to interrupt().
        std::lock_guard reading(read_mutex_);
        while (true) {
            if (interrupted_) return failed(ECANCELED);
            const HidrawPollResult poll = system_->wait(device_.get(), wake_.get());
            if (interrupted_ || poll.woken) return failed(ECANCELED);
            if (poll.error != 0) return failed(poll.error);
            if (poll.hung_up) return failed(ENODEV);
            if (!poll.readable) continue;
            const int result = system_->read(device_.get(), data);
            if (result < 0) return failed(-result);
            if (result == 0) return failed(EIO);
            // A shorter report must not leave bytes of an older one behind.
            std::fill(data.begin() + result, data.end(), uint8_t{0});
            if (add_zero_id) report[0] = 0;
            return true;
        }
    }

    void interrupt() override {
        if (!interrupted_.exchange(true)) system_->signal_wake_event(wake_.get());
    }

    // An advisory lock on the node itself: every program that opens the
    // same /dev/hidrawN sees it.
    bool lock_transactions() override {
        return wait_for_lock([this] {
            const int result = system_->try_lock(device_.get());
            if (result >= 0) return TryLock::Taken;
            return result == -EWOULDBLOCK ? TryLock::Busy : TryLock::Failed;
        });
    }

    void unlock_transactions() override { system_->unlock(device_.get()); }

private:
    static bool failed(int error) {
        errno = error;
        return false;
    }

    // Read once: the descriptor of an open node cannot change. Null when
    // neither the ioctl nor sysfs gives a well-formed one.
    const ReportDescriptor* descriptor() {
        std::call_once(descriptor_once_, [this] { descriptor_ = load_descriptor(); });
        return descriptor_ ? &*descriptor_ : nullptr;
    }

    std::optional<ReportDescriptor> load_descriptor() {
        const int size = system_->get_report_descriptor_size(device_.get());
        if (size >= 0 && static_cast<size_t>(size) <= kMaxDescriptorSize) {
            std::vector<uint8_t> bytes(static_cast<size_t>(size));
            if (system_->get_report_descriptor(device_.get(), bytes) == size)
                return ReportDescriptor::parse(bytes);
        }
        // sysfs holds the same bytes for when the ioctls are refused.
        return sysfs_descriptor(*system_, path_);
    }

    std::shared_ptr<HidrawSystem> system_;
    std::string path_;
    ScopedFd device_;
    ScopedFd wake_;
    std::atomic<bool> interrupted_ = false;
    std::mutex read_mutex_;
    std::once_flag descriptor_once_;
    std::optional<ReportDescriptor> descriptor_;
};

}  // namespace

HidrawBackend::HidrawBackend() : HidrawBackend(std::make_shared<LinuxHidrawSystem>()) {}

HidrawBackend::HidrawBackend(std::shared_ptr<HidrawSystem> system) : system_(std::move(system)) {}

std::vector<std::string> HidrawBackend::enumerate() {
    const auto names = system_->list_directory(std::string(kClassDir));
    if (!names) return {};
    std::vector<std::pair<unsigned, std::string>> nodes;
    for (const std::string& name : *names) {
        if (const auto number = node_number(name)) nodes.emplace_back(*number, name);
    }
    // By number: hidraw2 comes before hidraw10.
    std::sort(nodes.begin(), nodes.end());
    std::vector<std::string> paths;
    paths.reserve(nodes.size());
    for (const auto& node : nodes) paths.push_back(std::string(kDevDir) + node.second);
    return paths;
}

std::unique_ptr<HidDevice> HidrawBackend::open(const std::string& path) {
    const int fd = system_->open_read_write(path);
    if (fd < 0) {
        last_open_error_ = -fd;
        return nullptr;
    }
    ScopedFd device(system_, fd);
    const int wake = system_->create_wake_event();
    if (wake < 0) {
        last_open_error_ = -wake;
        return nullptr;
    }
    return std::make_unique<HidrawDevice>(system_, path, std::move(device),
                                          ScopedFd(system_, wake));
}

std::optional<HidrawProbe> HidrawBackend::probe(const std::string& path) {
    const auto uevent = system_->read_file(sysfs_dir(path) + "/device/uevent", kMaxUeventSize);
    if (!uevent) return std::nullopt;
    auto probe = parse_hid_id(
        std::string_view(reinterpret_cast<const char*>(uevent->data()), uevent->size()));
    if (!probe) return std::nullopt;
    if (const auto parsed = sysfs_descriptor(*system_, path)) {
        probe->caps.feature_report_length = parsed->lengths().feature;
        probe->caps.input_report_length = parsed->lengths().input;
        probe->descriptor_read = true;
    }
    return probe;
}

}  // namespace quoll::hid
