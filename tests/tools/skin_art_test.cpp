// The Quoll page's images: the generator writes every file the page's layout
// names, each loads, the lighting preview animates, the skin holds the same
// set, and the GIF encoder's output decodes to exactly the pixels it was given.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "gif_writer.h"
#include "layout_text.h"

namespace {

// The skin folder comes from a build-time definition, so the test reads the committed files of the
// source tree.
const QString kSkinDir = QStringLiteral(VORTELIN_SKIN_DIR);
// The trailing slash lets mid(kArtFolder.size()) leave just the leaf, for example
// "Image/Quoll/wheel.png" gives "wheel.png".
const QString kArtFolder = QStringLiteral("Image/Quoll/");

QStringList ImagesTheLayoutNames() {
    // Included layout files are merged in, so images named only in an include are counted too.
    const QString text = skin::test::LayoutTextWithIncludes(kSkinDir, kSkinDir + "/XML/MousePage_Quoll.xml");
    QStringList names;
    // Captures the value of every single-quoted file attribute; static so the pattern is compiled
    // once.
    static const QRegularExpression file(QStringLiteral("file='([^']+)'"));
    for (auto it = file.globalMatch(text); it.hasNext();) names << it.next().captured(1);
    // An image the layout names several times is checked only once.
    names.removeDuplicates();
    return names;
}

std::vector<QImage> Frames(const QString& path) {
    QImageReader reader(path);
    // The reader goes by the file's bytes, not its suffix.
    reader.setDecideFormatFromContent(true);
    std::vector<QImage> frames;
    // The 500 cap bounds the loop if the reader keeps reporting canRead; a null frame ends it
    // early, and an empty vector means missing or unreadable.
    for (int i = 0; i < 500 && reader.canRead(); ++i) {
        QImage frame = reader.read();
        if (frame.isNull()) break;
        frames.push_back(frame);
    }
    return frames;
}

QSet<QString> FilesIn(const QString& folder) {
    // Only plain files, by name alone, so subfolders and paths do not enter the comparison.
    const QStringList list = QDir(folder).entryList(QDir::Files);
    return QSet<QString>(list.begin(), list.end());
}

TEST(SkinArt, GeneratorWritesEveryImageTheLayoutNamesAndTheSkinKeepsThem) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // The generator's single argument is the output folder, quoted for the shell; system returns 0
    // only on a clean exit.
    const std::string command = std::string(SKIN_ART_GEN) + " '" + out.path().toStdString() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const QStringList names = ImagesTheLayoutNames();
    // A floor of 30 catches a pattern that silently matches nothing.
    ASSERT_GE(names.size(), 30) << "the layout names too few images";
    for (const QString& name : names) {
        ASSERT_TRUE(name.startsWith(kArtFolder)) << name.toStdString() << " is not drawn by the generator";
        const QString leaf = name.mid(kArtFolder.size());
        // Each image is checked twice: fresh from the generator and in the skin's committed
        // folder.
        for (const QString& folder : {out.path(), kSkinDir + "/" + kArtFolder}) {
            const auto frames = Frames(folder + "/" + leaf);
            ASSERT_FALSE(frames.empty()) << (folder + "/" + leaf).toStdString() << " missing or unreadable";
            EXPECT_FALSE(frames.front().size().isEmpty());
            if (leaf.endsWith(".gif")) {
                EXPECT_GT(frames.size(), 1u) << leaf.toStdString() << " does not animate";
            } else {
                // Scaled interfaces draw the twice-as-large twin.
                const QImage twin(folder + "/" + leaf.chopped(4) + "@2x.png");
                // A 40x20 image needs an 80x40 twin; a missing twin loads as a null image whose
                // empty size fails here.
                EXPECT_EQ(twin.size(), frames.front().size() * 2) << leaf.toStdString() << "@2x";
            }
        }
    }
    // The committed copies are the generator's whole output, nothing stale beside it.
    EXPECT_EQ(FilesIn(out.path()), FilesIn(kSkinDir + "/" + kArtFolder));
}

TEST(SkinArt, MacroAndKeyCapImagesAreDrawnAndTheSkinKeepsTheSamePixels) {
    QTemporaryDir quoll, macro;
    ASSERT_TRUE(quoll.isValid() && macro.isValid());
    // Given a second folder, the generator also writes the macro and key-cap images there.
    const std::string command = std::string(SKIN_ART_GEN) + " '" + quoll.path().toStdString() + "' '" +
                                macro.path().toStdString() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The step list draws 18-pixel icons side by side: delay, release, press, movement.
    const QImage strip(macro.filePath("macroicons.png"));
    EXPECT_EQ(strip.height(), 18);
    EXPECT_EQ(strip.width(), 4 * 18);
    for (const char* name : {"macroicons.png", "recbtn_nr.png", "recbtn_dn.png", "key_normal.png", "key_change.png",
                             "key_normal_Spacebar.png", "key_change_Spacebar.png"}) {
        const QImage drawn(macro.filePath(name));
        const QImage kept(kSkinDir + "/Image/" + name);
        ASSERT_FALSE(drawn.isNull()) << name;
        // Both sides go to ARGB32 first, so only pixels count, not the stored format.
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32), kept.convertToFormat(QImage::Format_ARGB32))
            << name << ": the skin's copy is not the generator's drawing";
    }
    EXPECT_NE(QImage(macro.filePath("recbtn_nr.png")), QImage(macro.filePath("recbtn_dn.png")));
    // A changed key stands out; the space bar's cap is the wide one.
    EXPECT_NE(QImage(macro.filePath("key_normal.png")), QImage(macro.filePath("key_change.png")));
    EXPECT_GT(QImage(macro.filePath("key_normal_Spacebar.png")).width(), QImage(macro.filePath("key_normal.png")).width());
}

// A palette of 200 colours that survive the quantizer's 5-bit grid unchanged,
// in a pattern busy enough to fill the LZW table and force its reset.
QImage BusyFrame(int width, int height, int seed) {
    // RGB32 has no alpha to lose, so every pixel can round-trip exactly.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The index stays in 0..199, for example x=1, y=1, seed 0 gives (7+13+0+1)%200 = 21.
            const int i = (x * 7 + y * 13 + seed * 31 + (x * y) % 17) % 200;
            // Red takes 8 steps, green 5 and blue 5, so the 200 indices give 200 distinct colours;
            // i=21 gives red 164, green 100, blue 4.
            image.setPixel(x, y, qRgb((i % 8) * 32 + 4, ((i / 8) % 5) * 48 + 4, (i / 40) * 40 + 4));
        }
    return image;
}

TEST(GifWriter, FramesDecodeToExactlyThePixelsWritten) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString path = out.filePath("busy.gif");
    // Odd width and height, plus a one-colour frame, exercise sizes and content unlike the busy
    // frames.
    QImage flat(131, 97, QImage::Format_RGB32);
    // This colour is palette index 168: red 0*32+4, green 1*48+4, blue 4*40+4.
    flat.fill(qRgb(4, 52, 164));
    const std::vector<skin_art::GifFrame> written = {
        {BusyFrame(131, 97, 0), 40}, {BusyFrame(131, 97, 1), 120}, {flat, 70}};
    ASSERT_TRUE(skin_art::WriteGif(path, written));

    QImageReader reader(path);
    std::vector<int> delays;
    std::vector<QImage> read;
    while (reader.canRead()) {
        QImage frame = reader.read();
        if (frame.isNull()) break;
        // Read frames may come back paletted; converting to RGB32 makes the pixel reads
        // comparable.
        read.push_back(frame.convertToFormat(QImage::Format_RGB32));
        delays.push_back(reader.nextImageDelay());
    }
    // On a short read the reader's own error text is printed.
    ASSERT_EQ(read.size(), written.size()) << reader.errorString().toStdString();
    for (size_t f = 0; f < read.size(); ++f) {
        ASSERT_EQ(read[f].size(), written[f].image.size());
        int wrong = 0;
        for (int y = 0; y < read[f].height(); ++y)
            for (int x = 0; x < read[f].width(); ++x)
                wrong += (read[f].pixel(x, y) & 0xFFFFFF) != (written[f].image.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(wrong, 0) << "frame " << f;
        EXPECT_EQ(delays[f], written[f].delayMs) << "frame " << f;
    }
}

TEST(GifWriter, RefusesFramesOfDifferentSizesAndUnwritablePaths) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // An empty frame list is refused.
    EXPECT_FALSE(skin_art::WriteGif(out.filePath("empty.gif"), {}));
    // One column wider in the second frame is enough to refuse the whole file.
    EXPECT_FALSE(skin_art::WriteGif(out.filePath("mixed.gif"), {{BusyFrame(8, 8, 0), 50}, {BusyFrame(9, 8, 0), 50}}));
    EXPECT_FALSE(skin_art::WriteGif(out.filePath("no/such/folder/x.gif"), {{BusyFrame(8, 8, 0), 50}}));
    // A refused write must leave no partial file behind.
    EXPECT_FALSE(QFile::exists(out.filePath("mixed.gif")));
}

}  // namespace
