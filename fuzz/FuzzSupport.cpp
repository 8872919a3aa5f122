#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <memory>

namespace {

// Removes a folder and everything in it by the bytes of their names: files a harness made with names that
// are not UTF-8 cannot be named through QDir.
void removeTree(const QByteArray& path) {
    nftw(
        path.constData(),
        [](const char* entry, const struct stat*, int, struct FTW*) {
            std::remove(entry);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

// Made once, removed at exit by removeTree: Qt's own removal would warn about names it cannot encode, and
// Qt cannot log any more while the process exits.
const QString& temporaryFolder() {
    static const QString path = [] {
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/wendrel-fuzz-XXXXXX"));
        if (!folder.isValid()) {
            return QString();
        }
        folder.setAutoRemove(false);
        std::atexit([] { removeTree(QFile::encodeName(temporaryFolder())); });
        return folder.path();
    }();
    return path;
}

// Qt's warnings about what the inputs hold would drown libFuzzer's own output.
void dropMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

namespace FuzzSupport {

QByteArray input(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString workFolder() {
    const QString& folder = temporaryFolder();
    if (folder.isEmpty()) {
        fail(__FILE__, __LINE__, "temporary folder made", QDir::tempPath());
    }
    return folder;
}

QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = workFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        fail(__FILE__, __LINE__, "file written", path);
    }
    return path;
}

QString emptyFolder(const QString& name) {
    const QString path = workFolder() + QLatin1Char('/') + name;
    removeTree(QFile::encodeName(path));
    if (!QDir().mkpath(path)) {
        fail(__FILE__, __LINE__, "folder made", path);
    }
    return path;
}

QList<QByteArray> parts(const std::uint8_t* data, std::size_t size, int count) {
    const QByteArray bytes = input(data, size);
    QList<QByteArray> result;
    qsizetype from = 0;
    while (result.size() + 1 < count) {
        const qsizetype separator = bytes.indexOf('\x1e', from);
        if (separator < 0) {
            break;
        }
        result.append(bytes.mid(from, separator - from));
        from = separator + 1;
    }
    result.append(bytes.mid(from));
    return result;
}

void fail(const char* file, int line, const char* condition, const QString& details) {
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n  %s\n", file, line, condition,
                 qPrintable(details.left(2000)));
    std::fflush(stderr);
    std::abort();
}

} // namespace FuzzSupport

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (QCoreApplication::instance() != nullptr) {
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropMessages);
    static int argc = 1;
    static char name[] = "wendrel-fuzz";
    static char* argv[] = {name, nullptr};
    static const auto application = std::make_unique<QCoreApplication>(argc, argv);
    return 0;
}
