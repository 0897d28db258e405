/*
 * Encodes frames as a looping GIF89a in memory. All frames are quantized to one palette, followed
 * by the header, a 256-entry global colour table and a loop extension. Each frame then gets a
 * control block with its delay and an LZW-compressed image in sub-blocks. The bytes are saved
 * through QSaveFile.
 */
#include "gif_writer.h"

#include <algorithm>
#include <QSaveFile>
#include <cstdint>

#include "colour_quantizer.h"
#include "lzw_encoder.h"

namespace skin_art {
namespace {

constexpr int kMinCodeSize = 8;  // 256-entry table, so indexes fit as they are

class ByteSink {
public:
    // Only the low 8 bits are kept. Word writes the low byte first, as GIF stores numbers
    // little-endian.
    void Byte(int b) { m_data.push_back(static_cast<char>(b & 0xFF)); }
    void Word(int w) {
        Byte(w);
        Byte(w >> 8);
    }
    void Text(const char* s) { m_data.append(s); }
    const QByteArray& Data() const { return m_data; }

private:
    QByteArray m_data;
};

}  // namespace

bool WriteGif(const QString& path, const std::vector<GifFrame>& frames) {
    // An empty list, a null first frame or a frame of another size returns false before anything
    // is written.
    if (frames.empty() || frames.front().image.isNull()) return false;
    const int width = frames.front().image.width();
    const int height = frames.front().image.height();
    std::vector<QImage> images;
    for (const GifFrame& f : frames) {
        if (f.image.size() != frames.front().image.size()) return false;
        images.push_back(f.image);
    }
    const ColourQuantizer quantizer(images);

    ByteSink gif;
    gif.Text("GIF89a");
    gif.Word(width);
    gif.Word(height);
    gif.Byte(0xF7);  // global table of 256 entries, 8 bits per primary
    gif.Byte(0);     // background colour index
    gif.Byte(0);     // no aspect ratio
    for (int i = 0; i < 256; ++i) {
        // Entries past the palette's end are written black, because the flags declare a full
        // 256-entry table.
        const QRgb c = i < static_cast<int>(quantizer.Palette().size()) ? quantizer.Palette()[static_cast<size_t>(i)] : 0;
        gif.Byte(qRed(c));
        gif.Byte(qGreen(c));
        gif.Byte(qBlue(c));
    }
    // Application extension that makes viewers loop for ever.
    gif.Byte(0x21);
    gif.Byte(0xFF);
    gif.Byte(11);
    gif.Text("NETSCAPE2.0");
    gif.Byte(3);
    gif.Byte(1);
    gif.Word(0);
    gif.Byte(0);

    for (const GifFrame& frame : frames) {
        gif.Byte(0x21);  // graphic control extension
        gif.Byte(0xF9);
        gif.Byte(4);
        gif.Byte(0x04);  // dispose: leave in place; no transparency
        // Delays are stored in hundredths of a second, rounded: 100 ms gives 10, and 33 ms gives
        // 3.
        gif.Word((frame.delayMs + 5) / 10);
        gif.Byte(0);
        gif.Byte(0);

        gif.Byte(0x2C);  // image descriptor
        gif.Word(0);
        gif.Word(0);
        gif.Word(width);
        gif.Word(height);
        gif.Byte(0);
        gif.Byte(kMinCodeSize);
        const std::vector<std::uint8_t> codes = LzwCompress(quantizer.Indexes(frame.image), kMinCodeSize);
        // Data sub-blocks hold at most 255 bytes, each behind a length byte. The zero byte after
        // the loop ends the frame's data.
        for (size_t at = 0; at < codes.size(); at += 255) {
            const size_t n = std::min<size_t>(255, codes.size() - at);
            gif.Byte(static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) gif.Byte(codes[at + i]);
        }
        gif.Byte(0);
    }
    gif.Byte(0x3B);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(gif.Data());
    return file.commit();
}

}  // namespace skin_art
