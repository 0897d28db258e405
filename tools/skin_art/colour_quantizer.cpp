/*
 * Builds one shared palette for a set of frames by median cut, then maps pixels to it. The
 * constructor counts each exact colour over all frames. It keeps splitting the box with the
 * largest weight times spread, at its weighted median along its widest channel. Each box then
 * becomes its count-weighted mean colour. Nearest picks the closest entry by weighted squared
 * distance and caches the result per colour for Indexes.
 */
#include "colour_quantizer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace skin_art {
namespace {

int Channel(QRgb c, int channel) { return channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c); }

struct Entry {
    QRgb colour;
    long long count;
};

struct Box {
    std::vector<Entry> entries;
    long long weight = 0;
};

// The channel with the widest spread, and that spread.
std::pair<int, int> WidestChannel(const Box& box) {
    // Starting spread at -1 lets a box whose channels all have zero spread still report channel 0.
    int best = 0, spread = -1;
    for (int ch = 0; ch < 3; ++ch) {
        int lo = 255, hi = 0;
        for (const Entry& e : box.entries) {
            lo = std::min(lo, Channel(e.colour, ch));
            hi = std::max(hi, Channel(e.colour, ch));
        }
        if (hi - lo > spread) {
            spread = hi - lo;
            best = ch;
        }
    }
    return {best, spread};
}

// Setting alpha to 255 makes histogram and cache keys depend on red, green and blue alone.
QRgb Opaque(QRgb c) { return c | 0xFF000000u; }

}  // namespace

ColourQuantizer::ColourQuantizer(const std::vector<QImage>& frames, int maxColours) {
    std::unordered_map<QRgb, long long> histogram;
    for (const QImage& frame : frames) {
        const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x) ++histogram[Opaque(line[x])];
        }
    }
    std::vector<Box> boxes(1);
    for (const auto& [colour, count] : histogram) {
        boxes[0].entries.push_back({colour, count});
        boxes[0].weight += count;
    }
    // Same input, same palette: the hash map's order must not leak into it.
    std::sort(boxes[0].entries.begin(), boxes[0].entries.end(),
              [](const Entry& a, const Entry& b) { return a.colour < b.colour; });

    // Split the box whose weight times spread is largest, at its weighted
    // median, until the palette is full or every box holds one colour.
    while (static_cast<int>(boxes.size()) < maxColours) {
        int pick = -1;
        long long best = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].entries.size() < 2) continue;
            // For example, a box of 100 pixels spreading 40 levels scores 100 × 41 = 4100. Boxes
            // with fewer than two colours cannot be split and are skipped.
            const long long score = boxes[i].weight * (WidestChannel(boxes[i]).second + 1);
            if (score > best) {
                best = score;
                pick = static_cast<int>(i);
            }
        }
        if (pick < 0) break;
        Box& box = boxes[static_cast<size_t>(pick)];
        const int ch = WidestChannel(box).first;
        // stable_sort keeps the earlier colour order among equal channel values, so the cut stays
        // reproducible.
        std::stable_sort(box.entries.begin(), box.entries.end(),
                         [ch](const Entry& a, const Entry& b) { return Channel(a.colour, ch) < Channel(b.colour, ch); });
        long long running = 0;
        size_t cut = 1;
        // The loop stops one short of the end, so the upper box always keeps an entry, and cut
        // starts at 1, so the lower box does too. For example, counts 5, 1, 4 with weight 10 give
        // 5 × 2 ≥ 10 after the first entry, so cut is 1 and the boxes weigh 5 and 5.
        for (size_t i = 0; i + 1 < box.entries.size(); ++i) {
            running += box.entries[i].count;
            cut = i + 1;
            if (running * 2 >= box.weight) break;
        }
        Box upper;
        upper.entries.assign(box.entries.begin() + static_cast<std::ptrdiff_t>(cut), box.entries.end());
        box.entries.resize(cut);
        box.weight = 0;
        for (const Entry& e : box.entries) box.weight += e.count;
        for (const Entry& e : upper.entries) upper.weight += e.count;
        boxes.push_back(std::move(upper));
    }

    for (const Box& box : boxes) {
        std::array<long long, 3> sum{};
        for (const Entry& e : box.entries)
            for (int ch = 0; ch < 3; ++ch) sum[static_cast<size_t>(ch)] += Channel(e.colour, ch) * e.count;
        const long long w = std::max<long long>(box.weight, 1);
        // Adding half the weight before dividing rounds to nearest; for example, sum 7 over weight
        // 2 gives (7 + 1) / 2 = 4.
        auto mean = [&](int ch) { return static_cast<int>((sum[static_cast<size_t>(ch)] + w / 2) / w); };
        m_palette.push_back(qRgb(mean(0), mean(1), mean(2)));
    }
    if (m_palette.empty()) m_palette.push_back(qRgb(0, 0, 0));
}

std::uint8_t ColourQuantizer::Nearest(QRgb colour) const {
    // A colour met before returns its cached index, so each distinct colour is searched only once.
    if (auto found = m_nearest.find(colour); found != m_nearest.end()) return found->second;
    int best = 0, bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < m_palette.size(); ++i) {
        const int dr = qRed(m_palette[i]) - qRed(colour);
        const int dg = qGreen(m_palette[i]) - qGreen(colour);
        const int db = qBlue(m_palette[i]) - qBlue(colour);
        // Weighted roughly as the eye weighs the primaries.
        const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    // The palette has at most maxColours entries, so with the default of 256 every index fits in a
    // byte.
    const auto index = static_cast<std::uint8_t>(best);
    m_nearest.emplace(colour, index);
    return index;
}

std::vector<std::uint8_t> ColourQuantizer::Indexes(const QImage& frame) const {
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<size_t>(rgb.width()) * static_cast<size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) out.push_back(Nearest(Opaque(line[x])));
    }
    return out;
}

}  // namespace skin_art
