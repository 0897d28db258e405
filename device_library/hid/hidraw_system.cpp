/*
 * Implements each HidrawSystem call with plain Linux system calls: sysfs files are read with open
 * and read, hidraw nodes are driven through their ioctls and locked with flock, and a read waits
 * in poll on the device together with an eventfd that another thread can signal. Every
 * int-returning call folds failure into -errno through result_or_errno. The open, read, flock and
 * poll calls go through retry_on_signal, so a signal never surfaces from them as EINTR.
 */
#include "hidraw_system.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace quoll::hid {

namespace {

// The length of a feature ioctl travels in the request's 14-bit size field.
constexpr size_t kMaxIoctlLength = (1u << _IOC_SIZEBITS) - 1;

// A failed call returns -1 and leaves the reason in errno, so -1 with errno EACCES becomes
// -EACCES; a success passes through, narrowed to int.
int result_or_errno(long result) {
    return result < 0 ? -errno : static_cast<int>(result);
}

template <typename Call>
long retry_on_signal(Call call) {
    long result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

}  // namespace

std::optional<std::vector<std::string>> LinuxHidrawSystem::list_directory(const std::string& path) {
    std::error_code ec;
    std::filesystem::directory_iterator it(path, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    // increment(ec) reports errors through ec instead of throwing, and a failure midway gives
    // nullopt rather than a partial list.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        names.push_back(it->path().filename().string());
    }
    if (ec) return std::nullopt;
    return names;
}

std::optional<std::vector<uint8_t>> LinuxHidrawSystem::read_file(const std::string& path,
                                                                 size_t max_size) {
    const int fd = static_cast<int>(
        retry_on_signal([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }));
    if (fd < 0) return std::nullopt;
    // The buffer holds max_size bytes up front, and reading stops at end of file or when it is
    // full, so a longer file is cut to max_size bytes without error.
    std::vector<uint8_t> data(max_size);
    size_t filled = 0;
    while (filled < max_size) {
        const long n =
            retry_on_signal([&] { return ::read(fd, data.data() + filled, max_size - filled); });
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        filled += static_cast<size_t>(n);
    }
    ::close(fd);
    // Shrinks to what was actually read; an empty file gives an empty vector, not nullopt.
    data.resize(filled);
    return data;
}

int LinuxHidrawSystem::open_read_write(const std::string& path) {
    return result_or_errno(
        retry_on_signal([&] { return ::open(path.c_str(), O_RDWR | O_CLOEXEC); }));
}

// No retry on EINTR: on Linux the descriptor is gone either way.
void LinuxHidrawSystem::close(int fd) {
    ::close(fd);
}

int LinuxHidrawSystem::get_raw_info(int fd, HidrawRawInfo& info) {
    hidraw_devinfo raw{};
    const int result = result_or_errno(::ioctl(fd, HIDIOCGRAWINFO, &raw));
    if (result < 0) return result;
    info.bus_type = raw.bustype;
    // The kernel declares the IDs signed; they are 16-bit codes.
    info.vendor_id = static_cast<uint16_t>(raw.vendor);
    info.product_id = static_cast<uint16_t>(raw.product);
    return 0;
}

int LinuxHidrawSystem::get_report_descriptor_size(int fd) {
    int size = 0;
    const int result = result_or_errno(::ioctl(fd, HIDIOCGRDESCSIZE, &size));
    return result < 0 ? result : size;
}

int LinuxHidrawSystem::get_report_descriptor(int fd, std::span<uint8_t> out) {
    hidraw_report_descriptor descriptor{};
    // The ioctl's argument holds a fixed array, so a request larger than that array is refused
    // before the kernel is asked.
    if (out.size() > sizeof descriptor.value) return -EINVAL;
    descriptor.size = static_cast<uint32_t>(out.size());
    const int result = result_or_errno(::ioctl(fd, HIDIOCGRDESC, &descriptor));
    if (result < 0) return result;
    std::memcpy(out.data(), descriptor.value, out.size());
    return static_cast<int>(out.size());
}

int LinuxHidrawSystem::set_feature(int fd, std::span<const uint8_t> report) {
    // An empty report has no room for the report ID in byte 0, and a length above 16383 cannot be
    // encoded in the request.
    if (report.empty() || report.size() > kMaxIoctlLength) return -EINVAL;
    // The kernel only reads the buffer for a set, but the request is declared
    // read/write, so it takes a mutable pointer.
    std::vector<uint8_t> buffer(report.begin(), report.end());
    return result_or_errno(::ioctl(fd, HIDIOCSFEATURE(buffer.size()), buffer.data()));
}

int LinuxHidrawSystem::get_feature(int fd, std::span<uint8_t> report) {
    if (report.empty() || report.size() > kMaxIoctlLength) return -EINVAL;
    return result_or_errno(::ioctl(fd, HIDIOCGFEATURE(report.size()), report.data()));
}

int LinuxHidrawSystem::read(int fd, std::span<uint8_t> buffer) {
    return result_or_errno(
        retry_on_signal([&] { return ::read(fd, buffer.data(), buffer.size()); }));
}

int LinuxHidrawSystem::try_lock(int fd) {
    return result_or_errno(retry_on_signal([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }));
}

void LinuxHidrawSystem::unlock(int fd) { ::flock(fd, LOCK_UN); }

int LinuxHidrawSystem::create_wake_event() {
    // The counter starts at 0 and never blocks; nothing here ever reads it back, so once written
    // it stays readable and every later poll sees it.
    return result_or_errno(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
}

void LinuxHidrawSystem::signal_wake_event(int fd) {
    const uint64_t one = 1;
    // Fails only when the counter would overflow, and then it is signalled already.
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

HidrawPollResult LinuxHidrawSystem::wait(int device_fd, int wake_fd) {
    pollfd fds[2] = {{device_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    HidrawPollResult result;
    // A timeout of -1 blocks without limit; only the device, the wake event or a failure other
    // than EINTR ends the wait.
    if (retry_on_signal([&] { return ::poll(fds, 2, -1); }) < 0) {
        result.error = errno;
        return result;
    }
    result.readable = (fds[0].revents & POLLIN) != 0;
    result.hung_up = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    // Error or hang-up on the wake descriptor also counts as woken, so a broken event ends the
    // wait instead of being ignored.
    result.woken = (fds[1].revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL)) != 0;
    return result;
}

}  // namespace quoll::hid
