#include "platform/linux/XdgAutostart.h"

#include "common/BoundedFile.h"
#include "common/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {

QStringList systemAutostartFolders() {
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty()) {
        dirs = QStringLiteral("/etc/xdg");
    }
    QStringList folders;
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        folders.append(dir + QStringLiteral("/autostart"));
    }
    return folders;
}

// The program's path as one argument of an Exec line, quoted when it has to be, with the escapes of a
// desktop file's string values on top.
QString execArgument(const QString& program) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString argument = program;
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    const bool needsQuotes =
        std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); });
    if (needsQuotes) {
        QString quoted;
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\')) {
                quoted += QLatin1Char('\\');
            }
            quoted += c;
        }
        argument = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    argument.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return argument;
}

// Whether the [Desktop Entry] group of the file says the entry is switched off.
bool isSwitchedOff(const QString& path) {
    // Desktop files are a few hundred bytes; a pipe, a device or a stray huge file reads as off.
    const BoundedFile::Contents contents = BoundedFile::read(path, 256 * 1024);
    if (!contents.bytes) {
        return true;
    }
    bool inEntry = false;
    for (const QByteArray& bytes : contents.bytes->split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry) {
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Hidden") && value == QLatin1String("true")) {
            return true;
        }
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false")) {
            return true;
        }
    }
    return false;
}

} // namespace

XdgAutostart::XdgAutostart(QString program)
    : XdgAutostart(std::move(program), XdgPaths::configHome() + QStringLiteral("/autostart"),
                   systemAutostartFolders()) {}

XdgAutostart::XdgAutostart(QString program, QString userFolder, QStringList systemFolders)
    : program_(std::move(program))
    , userFolder_(std::move(userFolder))
    , systemFolders_(std::move(systemFolders)) {}

QString XdgAutostart::userEntryPath() const {
    return userFolder_ + QLatin1Char('/') + QLatin1String(fileName);
}

QByteArray XdgAutostart::entryText(const QString& program, bool hidden) {
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Wendrel\n"
                                  "Comment=Makes the start of a meeting impossible to miss\n"
                                  "Exec=%1\n"
                                  "Terminal=false\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(execArgument(program));
    if (hidden) {
        text += QStringLiteral("Hidden=true\n");
    }
    return text.toUtf8();
}

QString XdgAutostart::effectiveEntry() const {
    if (QFileInfo::exists(userEntryPath())) {
        return userEntryPath();
    }
    for (const QString& folder : systemFolders_) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(fileName);
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return {};
}

bool XdgAutostart::isEnabled() const {
    const QString entry = effectiveEntry();
    return !entry.isEmpty() && !isSwitchedOff(entry);
}

QString XdgAutostart::write(const QByteArray& text) const {
    if (!QDir().mkpath(userFolder_)) {
        return QStringLiteral("cannot create %1").arg(userFolder_);
    }
    QSaveFile file(userEntryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        return file.errorString();
    }
    return {};
}

void XdgAutostart::setEnabled(bool enabled, Completion done) {
    QString error;
    if (enabled) {
        error = write(entryText(program_));
    } else {
        QFile entry(userEntryPath());
        if (entry.exists() && !entry.remove()) {
            error = entry.errorString();
        } else if (isEnabled()) {
            // A system entry applies once the user's is gone: only a hidden one of the user's turns it off.
            error = write(entryText(program_, true));
        }
    }
    if (done) {
        done(error);
    }
}
