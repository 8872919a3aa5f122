#include "common/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {

constexpr mode_t othersAccess = S_IRWXG | S_IRWXO;

} // namespace

bool makeFolder(const QString& folder) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // Each missing folder is made 0700 at once, so no other user can ever enter it.
    qsizetype next = 1;
    while (next > 0) {
        next = clean.indexOf(QLatin1Char('/'), next + 1);
        const QByteArray part = QFile::encodeName(next < 0 ? clean : clean.left(next));
        if (::mkdir(part.constData(), S_IRWXU) != 0 && errno != EEXIST &&
            !QFileInfo(QFile::decodeName(part)).isDir()) {
            return false;
        }
    }
    if (!QFileInfo(clean).isDir()) {
        return false;
    }
    tighten(clean);
    return true;
}

bool tighten(const QString& path) {
    // Opened, so that the mode changes on the very file whose owner was checked; without blocking on a
    // pipe or taking a terminal.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    bool tightened = false;
    if (::fstat(descriptor, &status) == 0 && status.st_uid == ::geteuid() &&
        (S_ISREG(status.st_mode) || (S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) == 0))) {
        const mode_t mode = status.st_mode & 07777;
        tightened = (mode & othersAccess) == 0 || ::fchmod(descriptor, mode & ~othersAccess) == 0;
    }
    ::close(descriptor);
    return tightened;
}

QString save(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    // The new file is made beside the old one and takes its mode; it is tightened before it replaces it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString message = file.errorString();
        file.cancelWriting();
        return message;
    }
    if (file.write(bytes) != bytes.size()) {
        const QString message = file.errorString();
        file.cancelWriting();
        return message;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

} // namespace PrivateFiles
