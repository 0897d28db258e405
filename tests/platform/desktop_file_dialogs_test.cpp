#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPalette>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/file_dialogs.h"
#include "test_support.h"

namespace platform {
namespace {

// Acts on the dialog while it is up, as the user would, until it has gone.
class DialogDriver {
public:
    explicit DialogDriver(std::function<void(QFileDialog&)> act) {
        QObject::connect(&timer_, &QTimer::timeout, [act] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                act(*dialog);
        });
        timer_.start(20);
    }

private:
    QTimer timer_;
};

// selectFile() leaves a focused name field alone, so type as the user does.
void typeName(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

class DesktopFileDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "platform_test";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    test::TempFolder folder;
    std::unique_ptr<FileDialogs> dialogs = makeDesktopFileDialogs();
    FileDialogOptions options{"Please Seleted File", "Bin File", "*.bin", "bin", folder.path()};
};

// Qt's own dialog (no desktop dialog offscreen) comes up dark, as the
// window is, not light.
TEST_F(DesktopFileDialogs, CancelGivesNothingAndTheDialogIsDark) {
    int dark = 0;
    DialogDriver cancel([&](QFileDialog& dialog) {
        if (dialog.palette().color(QPalette::Window).lightness() < 64 &&
            dialog.palette().color(QPalette::Text).lightness() > 192)
            ++dark;
        dialog.reject();
    });
    EXPECT_FALSE(dialogs->openFile(options));
    EXPECT_FALSE(dialogs->saveFile(options));
    EXPECT_EQ(dark, 2);
}

TEST_F(DesktopFileDialogs, ChosenFilesComeBackWithTheDefaultSuffix) {
    std::ofstream(folder / "profile.bin") << "x";
    std::optional<DialogDriver> user;
    user.emplace([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Please Seleted File");
        typeName(dialog, "profile.bin");
        static_cast<QDialog&>(dialog).accept();  // QFileDialog hides it; it checks the name
    });
    EXPECT_EQ(dialogs->openFile(options), folder / "profile.bin");

    user.emplace([&](QFileDialog& dialog) {
        typeName(dialog, "saved");
        static_cast<QDialog&>(dialog).accept();  // QFileDialog hides it; it checks the name
    });
    EXPECT_EQ(dialogs->saveFile(options), folder / "saved.bin");
}

}  // namespace
}  // namespace platform
