#pragma once

#include <QByteArray>
#include <QString>

// Qt's own file dialog for saving a picture, where the desktop has no file chooser portal.
namespace SaveImageDialog {

// Opens the dialog without blocking, in the user's pictures folder with `suggestedName`, and writes the
// bytes to the file chosen. Needs a QApplication; without one nothing is saved (with a warning).
void open(const QByteArray& bytes, const QString& suggestedName);

} // namespace SaveImageDialog
