#pragma once
// Writes every image of the Quoll page into one folder, under the names the
// page's layout uses.

#include <QString>
#include <QStringList>

namespace skin_art {

// Returns the names of the files it could not write (empty on success).
QStringList WriteSkinArt(const QString& folder);
// The macro page's images, which the layouts name without the Quoll folder.
QStringList WriteMacroArt(const QString& folder);
// The keyboard page's key caps, also named without a folder.
QStringList WriteKeyboardArt(const QString& folder);

}  // namespace skin_art
