// Every layout of the skin, shared sections included: what a page shows comes
// from the language files, and no section lies unused.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The skin root is fixed at build time.
const QString kSkin = QStringLiteral(VORTELIN_SKIN_DIR);

// An empty string when the file cannot be opened; the English check asserts non-empty for that
// reason.
QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Path inside the skin ("XML/sections/x.xml") -> text.
QList<std::pair<QString, QString>> Layouts() {
    // Every *.xml under XML/ at any depth, keyed by its path relative to the skin root, the form
    // that file="..." includes use.
    QList<std::pair<QString, QString>> layouts;
    QDirIterator it(kSkin + "/XML", {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        layouts.append({QDir(kSkin).relativeFilePath(path), Read(path)});
    }
    return layouts;
}

TEST(SkinLayouts, EveryTextKeyOfEveryLayoutAndSectionIsInTheEnglishFile) {
    const QString english = Read(kSkin + "/Languages/English.xml");
    ASSERT_FALSE(english.isEmpty());
    // Matches text or tooltip values made of '*' and three digits; each must appear as id="..." in
    // English.xml.
    static const QRegularExpression key(QStringLiteral("\\b(?:text|tooltip)=\"(\\*\\d{3})\""));
    int keys = 0;
    for (const auto& [path, text] : Layouts()) {
        for (auto it = key.globalMatch(text); it.hasNext();) {
            const QString id = it.next().captured(1);
            ++keys;
            EXPECT_TRUE(english.contains("id=\"" + id + "\"")) << id.toStdString() << " of " << path.toStdString();
        }
    }
    // A lower bound, so a scan that finds nothing cannot pass.
    EXPECT_GT(keys, 300);
}

TEST(SkinLayouts, EverySectionIsIncludedByALayout) {
    const auto layouts = Layouts();
    int sections = 0;
    for (const auto& [path, text] : layouts) {
        if (!path.startsWith("XML/sections/")) continue;
        ++sections;
        const QString include = "file=\"" + path + "\"";
        // A section counts as used when any layout text, sections included, contains file="<its
        // path>".
        const bool used = std::any_of(layouts.begin(), layouts.end(),
                                      [&](const auto& layout) { return layout.second.contains(include); });
        EXPECT_TRUE(used) << path.toStdString() << " is included nowhere";
    }
    EXPECT_GT(sections, 0);
}

}  // namespace
