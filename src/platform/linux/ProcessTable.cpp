/*
 * Makes one pass over the numeric entries of the process folder and reads two small files for each
 * to learn what the process is called. The short name is tried before the program's file name, so
 * a process is listed once at most. A file that cannot be read yields empty text that the matching
 * then passes over, which lets processes end during the walk.
 */
#include "platform/linux/ProcessTable.h"

#include <QByteArray>
#include <QSet>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The start of a small /proc file; empty when it cannot be read (the process has ended, no rights).
QByteArray readSmallFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    char buffer[512];
    ssize_t length = 0;
    // A read interrupted by a signal is repeated. One successful read is enough, so content beyond
    // 512 bytes is cut off.
    do {
        length = ::read(fd, buffer, sizeof buffer);
    } while (length < 0 && errno == EINTR);
    ::close(fd);
    return length > 0 ? QByteArray(buffer, static_cast<qsizetype>(length)) : QByteArray();
}

bool isNumber(const char* text) {
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

namespace ProcessTable {

QMap<QString, QList<qint64>> processesNamed(const QStringList& names, const QString& procRoot) {
    QMap<QString, QList<qint64>> found;
    const QSet<QString> wanted(names.begin(), names.end());
    const QByteArray root = procRoot.toLocal8Bit();
    DIR* directory = ::opendir(root.constData());
    if (directory == nullptr) {
        return found;
    }
    const qint64 self = ::getpid();
    while (const dirent* entry = ::readdir(directory)) {
        if (!isNumber(entry->d_name)) {
            continue;
        }
        const qint64 pid = QByteArray(entry->d_name).toLongLong();
        if (pid == self) {
            continue;
        }
        const QByteArray base = root + '/' + entry->d_name;
        const QString comm = QString::fromLocal8Bit(readSmallFile(base + "/comm")).trimmed();
        const QByteArray cmdline = readSmallFile(base + "/cmdline");
        const QByteArray argv0 = cmdline.left(cmdline.indexOf('\0'));
        // "/usr/bin/foo" has its last slash at 8, so the name starts at 9; without a slash, -1 + 1
        // keeps the whole word.
        const QString program = QString::fromLocal8Bit(argv0.mid(argv0.lastIndexOf('/') + 1));
        // The kernel cuts the short name to 15 characters, so a longer wanted name can match only
        // through the command line below.
        if (wanted.contains(comm)) {
            found[comm].append(pid);
        } else if (!program.isEmpty() && wanted.contains(program)) {
            found[program].append(pid);
        }
    }
    ::closedir(directory);
    return found;
}

} // namespace ProcessTable
