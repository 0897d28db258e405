#include "device_transaction.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace quoll {

namespace {

// Where each read of a stretch starts its data reports, relative to the
// stretch: every attempt cuts it differently from the others, and a proof
// never cuts it as the write did (offset 0).
constexpr std::array<size_t, kReadAttempts> kReadOffsets{0, 3, 5, 1, 6};
constexpr std::array<size_t, 4> kProofOffsets{3, 5, 1, 6};

// A read of part of the transaction's span, kept to compare later reads with.
struct Sample {
    size_t begin = 0;  // relative to the span
    std::vector<uint8_t> bytes;
    bool covers(size_t at, size_t size) const { return at >= begin && at + size <= begin + bytes.size(); }
    std::span<const uint8_t> at(size_t offset, size_t size) const {
        return std::span(bytes).subspan(offset - begin, size);
    }
};

bool same(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

DeviceTransaction::DeviceTransaction(CommandProtocol& protocol, Sleeper& sleeper,
                                     WritePolicy policy)
    : protocol_(protocol), sleeper_(sleeper), policy_(policy), hold_(protocol) {}

void DeviceTransaction::pause() { sleeper_.sleep_for(kDisagreementPause); }

bool DeviceTransaction::read_once(size_t address, std::span<uint8_t> out, Command code,
                                  HResult& error) {
    const BlockReadResult r = code == Command::StateRead
                                  ? protocol_.state_read(static_cast<uint16_t>(address), out)
                                  : protocol_.block_read(static_cast<uint16_t>(address), out);
    if (failed(r.result)) {
        error = r.result;
        return false;
    }
    if (r.refused_chunks) {
        error = kEFail;
        return false;
    }
    return true;
}

bool DeviceTransaction::read_stretch(size_t address, std::span<uint8_t> out, Command code,
                                     HResult& error) {
    if (read_once(address, out, code, error)) return true;
    if (error == kEHandle) return false;
    // A refused report loses its chunk, and a device that refuses now and
    // then would spoil every long read: the stretch is read again in short
    // pieces, each tried a few times.
    for (size_t at = 0; at < out.size(); at += kPieceSize) {
        const auto piece = out.subspan(at, std::min(kPieceSize, out.size() - at));
        bool read = false;
        for (int attempt = 0; attempt < kWriteAttempts && !read; ++attempt) {
            read = read_once(address + at, piece, code, error);
            if (error == kEHandle) return false;
        }
        if (!read) return false;
    }
    return true;
}

bool DeviceTransaction::read_split(size_t address, std::span<uint8_t> out, size_t offset,
                                   Command code, HResult& error) {
    auto read = [&](size_t at, std::span<uint8_t> into) {
        return read_stretch(at, into, code, error);
    };
    if (offset == 0) return read(address, out);
    // Starting a few bytes early moves every boundary between data reports
    // at the cost of one report at most; at the start of memory the read is
    // cut in two instead.
    if (address >= offset) {
        std::vector<uint8_t> wider(out.size() + offset);
        if (!read(address - offset, wider)) return false;
        std::copy(wider.begin() + static_cast<long>(offset), wider.end(), out.begin());
        return true;
    }
    if (offset >= out.size()) return read(address, out);
    return read(address, out.first(offset)) && read(address + offset, out.subspan(offset));
}

bool DeviceTransaction::read_slowly(size_t address, std::span<uint8_t> out, Command code,
                                    HResult& error) {
    // One data report per read, each piece read again at once until two
    // reads agree: a loss that comes now and then cannot take two reports
    // in a row.
    for (size_t at = 0; at < out.size(); at += kDataBytesPerReport) {
        const size_t size = std::min(kDataBytesPerReport, out.size() - at);
        std::vector<std::vector<uint8_t>> seen;
        bool agreed = false;
        for (int attempt = 0; attempt < kSlowReadAttempts && !agreed; ++attempt) {
            std::vector<uint8_t> piece(size);
            if (!read_once(address + at, piece, code, error)) {
                if (error == kEHandle) return false;
                continue;
            }
            agreed = std::find(seen.begin(), seen.end(), piece) != seen.end();
            if (agreed) std::copy(piece.begin(), piece.end(), out.begin() + static_cast<long>(at));
            seen.push_back(std::move(piece));
        }
        if (!agreed) return false;
    }
    return true;
}

HResult DeviceTransaction::read(const ReadRegion& region, std::span<uint8_t> out, Command code) {
    return read(std::span(&region, 1), out, code);
}

HResult DeviceTransaction::read(std::span<const ReadRegion> regions, std::span<uint8_t> out,
                                Command code) {
    if (!held()) return kEFail;
    if (regions.empty()) return kOk;
    const size_t base = regions.front().address;

    if (!policy_.verify) {
        // As writes were made before: from the caller's copy where it has
        // one (block reads are the fresh reads added for writes), else from
        // one plain read.
        if (code == Command::BlockRead &&
            std::all_of(regions.begin(), regions.end(), [](const ReadRegion& r) {
                return r.known.size() == r.size;
            })) {
            for (const ReadRegion& r : regions)
                std::copy(r.known.begin(), r.known.end(), out.begin() + static_cast<long>(r.address - base));
            return kOk;
        }
        HResult error = kEFail;
        return read_split(base, out, 0, code, error) ? kOk : error;
    }

    std::vector<std::optional<bool>> settled(regions.size());  // value: damaged
    std::vector<Sample> samples;
    HResult last_error = kEFail;
    bool any_read = false;
    bool pause_first = false;
    for (size_t attempt = 0; attempt < kReadOffsets.size(); ++attempt) {
        // The stretches still to prove: runs of unsettled regions that lie
        // one after the other, each read on its own.
        std::vector<std::pair<size_t, size_t>> runs;
        for (size_t i = 0; i < regions.size(); ++i) {
            if (settled[i]) continue;
            if (!runs.empty() && runs.back().second == i - 1 &&
                regions[i - 1].address + regions[i - 1].size == regions[i].address)
                runs.back().second = i;
            else
                runs.push_back({i, i});
        }
        if (runs.empty()) break;
        if (pause_first) pause();
        pause_first = false;
        for (const auto& [first, last] : runs) {
            const size_t begin = regions[first].address - base;
            const size_t end = regions[last].address + regions[last].size - base;
            Sample sample{begin, std::vector<uint8_t>(end - begin)};
            HResult error = kEFail;
            if (!read_split(base + begin, sample.bytes, kReadOffsets[attempt], code, error)) {
                last_error = error;
                if (error == kEHandle) return error;
                pause_first = true;
                continue;
            }
            any_read = true;
            for (size_t i = first; i <= last; ++i) {
                const ReadRegion& r = regions[i];
                const size_t offset = r.address - base;
                const std::span<const uint8_t> bytes = sample.at(offset, r.size);
                const bool sound = !r.sound || r.sound(bytes);
                bool settles = (!r.known.empty() && same(bytes, r.known)) ||
                               (r.sound && r.sound_suffices && sound);
                for (const Sample& earlier : samples)
                    if (!settles && earlier.covers(offset, r.size) &&
                        same(earlier.at(offset, r.size), bytes))
                        settles = true;
                if (settles && !sound && !same(bytes, r.known)) {
                    // Two reads agree on a block that fails its check. Losses
                    // that hit the same few bytes of both reads (a checksum
                    // byte amid zeros) would look the same, and the caller
                    // answers damage by overwriting the device: the block is
                    // judged once more, read report by report. Damaged there,
                    // it is damaged; sound there, the reads were spoilt by
                    // losses, and a link that loses that much is a transfer
                    // failure.
                    std::vector<uint8_t> slow(r.size);
                    if (!read_slowly(r.address, slow, code, error)) return error;
                    if (r.sound(slow)) return kEFail;
                    settled[i] = true;
                    std::copy(slow.begin(), slow.end(), out.begin() + static_cast<long>(offset));
                } else if (settles) {
                    settled[i] = false;
                    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<long>(offset));
                } else if (!samples.empty() || !r.known.empty() || r.sound) {
                    // A disagreement, not just a first look: give a burst of
                    // losses time to pass before the next read.
                    pause_first = true;
                }
            }
            samples.push_back(std::move(sample));
        }
    }
    if (!std::all_of(settled.begin(), settled.end(), [](const auto& s) { return s.has_value(); }))
        return any_read ? kEFail : last_error;
    const bool damaged =
        std::any_of(settled.begin(), settled.end(), [](const auto& s) { return *s; });
    return damaged ? kEUnexpected : kOk;
}

HResult DeviceTransaction::prove(size_t address, std::span<const uint8_t> expected) {
    if (!policy_.verify) return kOk;
    if (!held()) return kEFail;
    std::vector<std::vector<uint8_t>> seen;
    for (size_t attempt = 0; attempt < kProofOffsets.size(); ++attempt) {
        if (attempt > 0) pause();
        std::vector<uint8_t> bytes(expected.size());
        HResult error = kEFail;
        if (!read_split(address, bytes, kProofOffsets[attempt], Command::BlockRead, error)) {
            if (error == kEHandle) return error;
            continue;
        }
        if (same(bytes, expected)) return kOk;
        // Two reads made differently that agree on other bytes: the device
        // holds them.
        if (std::find(seen.begin(), seen.end(), bytes) != seen.end()) return kEFail;
        seen.push_back(std::move(bytes));
    }
    return kEFail;
}

HResult DeviceTransaction::write(size_t address, std::span<const uint8_t> bytes) {
    if (!held()) return kEFail;
    if (!policy_.verify) return protocol_.block_write(static_cast<uint16_t>(address), bytes);
    HResult hr = kEFail;
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        if (attempt > 0) pause();
        hr = protocol_.block_write(static_cast<uint16_t>(address), bytes);
        if (hr == kEHandle) return hr;
        if (failed(hr)) continue;
        hr = prove(address, bytes);
        if (!failed(hr)) return kOk;
    }
    return failed(hr) ? hr : kEFail;
}

HResult DeviceTransaction::send_short_write(uint8_t address, std::span<const uint8_t> bytes) {
    if (!held()) return kEFail;
    if (bytes.empty() || bytes.size() > 3) return kEFail;
    auto byte = [&](size_t i) { return i < bytes.size() ? bytes[i] : uint8_t{0}; };
    const auto count = static_cast<uint8_t>(bytes.size());
    HResult hr = kEFail;
    const int attempts = policy_.verify ? kWriteAttempts : 1;
    for (int attempt = 0; attempt < attempts && failed(hr); ++attempt) {
        if (attempt > 0) pause();
        hr = protocol_.short_write(address, byte(0), byte(1), byte(2), count);
        if (hr == kEHandle) return hr;
    }
    return hr;
}

HResult DeviceTransaction::short_write(uint8_t address, std::span<const uint8_t> bytes) {
    if (!policy_.verify) return send_short_write(address, bytes);
    HResult hr = kEFail;
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        hr = send_short_write(address, bytes);
        if (failed(hr)) return hr;
        hr = prove(address, bytes);
        if (!failed(hr)) return kOk;
    }
    return hr;
}

}  // namespace quoll
