#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a file named by the user or found in a watched folder, within a size limit. Only regular files
// are read: a named pipe, a device or a socket is refused by type, and the file is opened without
// blocking, so a pipe with no writer never holds the program in open().
namespace BoundedFile {

struct Contents {
    std::optional<QByteArray> bytes;
    // Why there are no bytes, to follow "cannot read FILE: ".
    QString problem;
};

Contents read(const QString& path, qint64 maximumBytes);

// "50 MB", "1 MB", "512 KB": a limit as the messages show it.
QString sizeText(qint64 bytes);

} // namespace BoundedFile
