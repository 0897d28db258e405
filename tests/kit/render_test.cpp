// Pixels of rendered layouts: nine-grid images and the default look.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdio>

#include "kit_test_support.h"

namespace kit {
namespace {

// Opaque ARGB colours of the four corners, the edges and the middle, matched exactly against
// snapshot pixels.
constexpr QRgb kTL = 0xFFFF0000, kTR = 0xFF00FF00, kBL = 0xFF0000FF, kBR = 0xFFFFFF00, kEdge = 0xFF808080,
               kMid = 0xFFFFFFFF;

// 30 x 30: 10-pixel corners in four colours, grey edges, white middle.
std::string MakeGridImage() {
    // The image is filled grey first; the corners and middle painted over it leave 10-pixel grey
    // strips between the corners.
    QImage img(30, 30, QImage::Format_ARGB32);
    img.fill(kEdge);
    QPainter p(&img);
    p.fillRect(0, 0, 10, 10, QColor::fromRgba(kTL));
    p.fillRect(20, 0, 10, 10, QColor::fromRgba(kTR));
    p.fillRect(0, 20, 10, 10, QColor::fromRgba(kBL));
    p.fillRect(20, 20, 10, 10, QColor::fromRgba(kBR));
    p.fillRect(10, 10, 10, 10, QColor::fromRgba(kMid));
    p.end();
    std::string path = test::WriteTempFile("grid.png", "");
    img.save(QString::fromStdString(path));
    return path;
}

// Lays out a 90 by 60 window holding one Control whose bkimage attribute is the given text, looks
// files up in folder, renders at scale percent, and returns the snapshot as ARGB32.
QImage Render(const std::string& folder, const std::string& image, int scale = 100) {
    CPaintManagerUI pm;
    pm.SetScale(scale);
    pm.SetResourceRoot(folder);
    CDialogBuilder builder;
    auto root = builder.CreateFromString("<Window size=\"90,60\"><Control bkimage=\"" + image + "\"/></Window>", nullptr, &pm);
    EXPECT_NE(root, nullptr) << builder.GetLastError();
    pm.AttachDialog(std::move(root));
    std::string out = test::WriteTempFile("out.png", "");
    EXPECT_TRUE(pm.SaveSnapshot(out));
    return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_ARGB32);
}

TEST(Render, NineGridKeepsCornersAndStretchesTheRest) {
    test::EnsureApp();
    std::string grid = MakeGridImage();
    // This is the numbered folder holding grid.png, so bare file names in the cases resolve to it.
    std::string folder = grid.substr(0, grid.rfind('/'));
    struct Probe {
        int x, y;
        QRgb color;
    };
    // With 10-pixel corners in a 90 by 60 target, the corners keep x 0 to 9 and 80 to 89 and the
    // middle stretches to 70 by 40. Stretched whole at 3 by 2, the red corner covers x 0 to 29 and
    // y 0 to 19. Hole leaves the middle transparent, source 10,10,20,20 takes only the white
    // middle, dest 0,0,30,30 draws unscaled at the top left, and the white mask colour becomes
    // transparent.
    struct Case {
        const char* image;
        std::vector<Probe> probes;
    } cases[] = {
        {"file='grid.png' corner='10,10,10,10'",
         {{1, 1, kTL}, {9, 9, kTL}, {88, 1, kTR}, {80, 9, kTR}, {1, 58, kBL}, {88, 58, kBR},
          {45, 30, kMid}, {11, 11, kMid}, {78, 48, kMid}, {45, 4, kEdge}, {4, 30, kEdge}}},
        // Without corners the whole picture stretches: the red corner grows to a third.
        {"grid.png", {{28, 18, kTL}, {45, 30, kMid}, {62, 42, kBR}}},
        {"file='grid.png' corner='10,10,10,10' hole='true'", {{1, 1, kTL}, {45, 30, 0}}},
        {"file='grid.png' source='10,10,20,20'", {{1, 1, kMid}, {88, 58, kMid}}},
        {"file='grid.png' dest='0,0,30,30'", {{5, 5, kTL}, {25, 25, kBR}, {60, 40, 0}}},
        {"file='grid.png' mask='#FFFFFFFF'", {{45, 30, 0}, {1, 1, kTL}}},
    };
    for (const Case& c : cases) {
        QImage img = Render(folder, c.image);
        ASSERT_EQ(img.size(), QSize(90, 60));
        for (const Probe& p : c.probes)
            EXPECT_EQ(img.pixel(p.x, p.y), p.color) << c.image << " at " << p.x << "," << p.y;
    }
}

TEST(Render, ScaledInterfacesDrawTheDoubleSizeImageWithTheSameGrid) {
    test::EnsureApp();
    std::string grid = MakeGridImage();
    const std::string folder = grid.substr(0, grid.rfind('/'));
    // The @2x twin: the same grid at twice the size, its middle cyan.
    QImage large = QImage(QString::fromStdString(grid)).scaled(60, 60);
    // The cyan middle tells the @2x image apart from the plain one scaled up.
    QPainter(&large).fillRect(20, 20, 20, 20, QColor::fromRgba(0xFF00FFFF));
    ASSERT_TRUE(large.save(QString::fromStdString(folder + "/grid@2x.png")));
    const QImage plain = Render(folder, "file='grid.png' corner='10,10,10,10'");
    EXPECT_EQ(plain.pixel(45, 30), kMid) << "at 100 % the plain image";
    // At 200 % the snapshot is 180 by 120 and the corners are 20 pixels, so 18,18 is still red and
    // 90,8 lies on the top edge.
    const QImage sharp = Render(folder, "file='grid.png' corner='10,10,10,10'", 200);
    ASSERT_EQ(sharp.size(), QSize(180, 120));
    EXPECT_EQ(sharp.pixel(90, 60), 0xFF00FFFFu);
    EXPECT_EQ(sharp.pixel(2, 2), kTL);
    EXPECT_EQ(sharp.pixel(18, 18), kTL);
    EXPECT_EQ(sharp.pixel(177, 117), kBR);
    EXPECT_EQ(sharp.pixel(90, 8), kEdge);
    // A source rectangle names the plain image's pixels.
    EXPECT_EQ(Render(folder, "file='grid.png' source='0,0,10,10'", 200).pixel(90, 60), kTL);
    std::remove((folder + "/grid@2x.png").c_str());
}

TEST(Render, DefaultLookPaintsButtonsAndAccentsSelections) {
    test::EnsureApp();
    CPaintManagerUI pm;
    CDialogBuilder builder;
    auto root = builder.CreateFromString(R"(<Window size="300,40"><HorizontalLayout>
        <Button text="" width="100"/><Option text="" buttonstyle="true" selected="true" width="100"/>
        <Button text="" width="100" bkcolor="#FF2F6FEB" enabled="false"/>
        </HorizontalLayout></Window>)",
                                         nullptr, &pm);
    pm.AttachDialog(std::move(root));
    std::string out = test::WriteTempFile("look.png", "");
    ASSERT_TRUE(pm.SaveSnapshot(out));
    QImage img = QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_ARGB32);
    // Each probe sits in the middle of its 100-pixel cell, halfway down the 40-pixel row.
    EXPECT_EQ(img.pixel(50, 20), 0xFF262A33u);   // button surface
    EXPECT_EQ(img.pixel(150, 20), 0xFF4F8CFFu);  // selected option in the accent colour
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);       // rounded corner left transparent
    EXPECT_EQ(img.pixel(250, 20), 0xFF20232Au);  // a disabled coloured button goes grey, its text readable
}

}  // namespace
}  // namespace kit
