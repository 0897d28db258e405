#pragma once
// The text of a skin layout with each <Include> replaced by the text of the
// file it names, as the builder builds the page from them: a check that reads
// a page's texts or images sees its shared sections too.

#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace skin::test {

// Paths in includes start from skinDir; depth bounds an include cycle.
inline QString LayoutTextWithIncludes(const QString& skinDir, const QString& layoutPath, int depth = 0) {
    QFile file(layoutPath);
    if (depth > 8 || !file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression include(QStringLiteral("<Include\\b[^>]*\\b(?:file|source)=\"([^\"]+)\"[^>]*>"));
    QString expanded;
    qsizetype done = 0;
    for (auto it = include.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        expanded += text.mid(done, match.capturedStart() - done);
        expanded += LayoutTextWithIncludes(skinDir, skinDir + "/" + match.captured(1), depth + 1);
        done = match.capturedEnd();
    }
    return expanded + text.mid(done);
}

}  // namespace skin::test
