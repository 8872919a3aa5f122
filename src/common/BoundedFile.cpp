#include "common/BoundedFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFile {

namespace {

Contents failed(const QString& problem) {
    return Contents{std::nullopt, problem};
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString sizeText(qint64 bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) {
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    }
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

Contents read(const QString& path, qint64 maximumBytes) {
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return failed(systemError(errno));
    }
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};

    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return failed(systemError(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        return failed(QStringLiteral("it is a folder"));
    }
    if (!S_ISREG(status.st_mode)) {
        return failed(QStringLiteral("not a regular file (a pipe, device or socket)"));
    }
    if (status.st_size > maximumBytes) {
        return failed(QStringLiteral("larger than %1").arg(sizeText(maximumBytes)));
    }
    // The size can change while reading: at most one byte more than the limit is read to tell.
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(std::min<qint64>(status.st_size, maximumBytes) + 1));
    qint64 filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count =
            ::read(descriptor, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failed(systemError(errno));
        }
        if (count == 0) {
            break;
        }
        filled += count;
        if (filled > maximumBytes) {
            return failed(QStringLiteral("larger than %1").arg(sizeText(maximumBytes)));
        }
        if (filled == bytes.size()) {
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(bytes.size() * 2, maximumBytes + 1)));
        }
    }
    bytes.resize(static_cast<qsizetype>(filled));
    return Contents{bytes, {}};
}

} // namespace BoundedFile
