#include "calendar/ics/SyncedCalendarFolders.h"

#include "calendar/ics/CalendarSource.h"
#include "common/BoundedFile.h"
#include "common/XdgPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {

// A glob expands at most this many components with wildcards, and keeps at most this many matches on
// the way, so that "/*/*/*" in a configuration cannot walk the disk.
constexpr int mostWildcardComponents = 3;
constexpr int mostGlobMatches = 256;

struct IniLine {
    enum class Kind { other, section, entry };
    Kind kind = Kind::other;
    // For a section: its name and how many brackets open it ("[a]" 1, "[[a]]" 2).
    QString name;
    int depth = 0;
    // For an entry.
    QString key;
    QString value;
};

IniLine readIniLine(const QString& raw) {
    const QString line = raw.trimmed();
    IniLine result;
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'))) {
        return result;
    }
    if (line.startsWith(QLatin1Char('['))) {
        int depth = 0;
        while (depth < line.size() && line.at(depth) == QLatin1Char('[')) {
            ++depth;
        }
        const qsizetype close = line.indexOf(QLatin1Char(']'), depth);
        if (close < 0) {
            return result;
        }
        result.kind = IniLine::Kind::section;
        result.depth = depth;
        result.name = line.mid(depth, close - depth).trimmed();
        return result;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0) {
        return result;
    }
    result.kind = IniLine::Kind::entry;
    result.key = line.left(equals).trimmed().toLower();
    result.value = line.mid(equals + 1).trimmed();
    return result;
}

QStringList linesOf(const QByteArray& config) {
    return QString::fromUtf8(config).split(QLatin1Char('\n'));
}

QString expandHome(const QString& path, const QString& home) {
    if (path == QLatin1String("~")) {
        return home;
    }
    if (path.startsWith(QLatin1String("~/"))) {
        return home + path.mid(1);
    }
    return path;
}

// vdirsyncer writes its values as JSON: "text", numbers, null, lists.
QString jsonText(const QString& value) {
    const QJsonDocument document =
        QJsonDocument::fromJson((QLatin1Char('[') + value + QLatin1Char(']')).toUtf8());
    return document.isArray() ? document.array().at(0).toString() : QString();
}

// khal's values are bare, or quoted with ' or "; a bare value ends at a comment.
QString configObjText(const QString& value) {
    if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))) {
        const qsizetype close = value.indexOf(value.at(0), 1);
        return close > 0 ? value.mid(1, close - 1) : QString();
    }
    const qsizetype comment = value.indexOf(QLatin1Char('#'));
    return (comment < 0 ? value : value.left(comment)).trimmed();
}

bool hasWildcard(const QString& text) {
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?')) ||
           text.contains(QLatin1Char('['));
}

QByteArray readConfig(const QString& path) {
    return BoundedFile::read(path, SyncedCalendarFolders::largestConfigFile).bytes.value_or(QByteArray());
}

QString firstExisting(const QStringList& candidates) {
    for (const QString& candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return {};
}

} // namespace

SyncedCalendarFolders::Locations SyncedCalendarFolders::fromEnvironment() {
    return Locations{
        .home = QDir::homePath(),
        .configHome = XdgPaths::configHome(),
        .vdirsyncerConfig = qEnvironmentVariable("VDIRSYNCER_CONFIG"),
    };
}

QStringList SyncedCalendarFolders::vdirsyncerPaths(const QByteArray& config, const QString& home) {
    struct Storage {
        QString type;
        QString path;
        QString fileExtension;
    };
    QList<Storage> storages;
    bool inStorage = false;
    for (const QString& raw : linesOf(config)) {
        const IniLine line = readIniLine(raw);
        if (line.kind == IniLine::Kind::section) {
            inStorage = line.name.startsWith(QLatin1String("storage "));
            if (inStorage) {
                storages.append(Storage{});
            }
        } else if (line.kind == IniLine::Kind::entry && inStorage) {
            Storage& storage = storages.last();
            if (line.key == QLatin1String("type")) {
                storage.type = jsonText(line.value);
            } else if (line.key == QLatin1String("path")) {
                storage.path = jsonText(line.value);
            } else if (line.key == QLatin1String("fileext")) {
                storage.fileExtension = jsonText(line.value);
            }
        }
    }
    QStringList paths;
    for (const Storage& storage : storages) {
        if (storage.path.isEmpty()) {
            continue;
        }
        const QString path = expandHome(storage.path, home);
        if (storage.type == QLatin1String("filesystem") &&
            storage.fileExtension.compare(QLatin1String(".ics"), Qt::CaseInsensitive) == 0) {
            paths.append(path);
        } else if (storage.type == QLatin1String("singlefile") &&
                   path.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive)) {
            // One file per collection where the path holds "%s".
            paths.append(QString(path).replace(QLatin1String("%s"), QLatin1String("*")));
        }
    }
    return paths;
}

QStringList SyncedCalendarFolders::khalPaths(const QByteArray& config, const QString& home) {
    struct Calendar {
        QString type = QStringLiteral("calendar");
        QString path;
    };
    QList<Calendar> calendars;
    QString topSection;
    bool inCalendar = false;
    for (const QString& raw : linesOf(config)) {
        const IniLine line = readIniLine(raw);
        if (line.kind == IniLine::Kind::section) {
            if (line.depth == 1) {
                topSection = line.name;
            }
            inCalendar = line.depth == 2 && topSection == QLatin1String("calendars");
            if (inCalendar) {
                calendars.append(Calendar{});
            }
        } else if (line.kind == IniLine::Kind::entry && inCalendar) {
            if (line.key == QLatin1String("type")) {
                calendars.last().type = configObjText(line.value);
            } else if (line.key == QLatin1String("path")) {
                calendars.last().path = configObjText(line.value);
            }
        }
    }
    QStringList paths;
    for (const Calendar& calendar : calendars) {
        // Birthday calendars are address books.
        if (calendar.path.isEmpty() || calendar.type == QLatin1String("birthdays")) {
            continue;
        }
        paths.append(expandHome(calendar.path, home));
    }
    return paths;
}

QStringList SyncedCalendarFolders::expandGlob(const QString& pattern) {
    if (!QDir::isAbsolutePath(pattern)) {
        return {};
    }
    const QString cleaned = QDir::cleanPath(pattern);
    if (!hasWildcard(cleaned)) {
        return QFileInfo::exists(cleaned) ? QStringList{cleaned} : QStringList{};
    }
    QStringList matches{QStringLiteral("/")};
    int wildcards = 0;
    for (const QString& component : cleaned.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QStringList next;
        if (!hasWildcard(component)) {
            for (const QString& base : matches) {
                next.append(QDir(base).filePath(component));
            }
        } else {
            if (++wildcards > mostWildcardComponents) {
                return {};
            }
            for (const QString& base : matches) {
                const QDir folder(base);
                for (const QString& name : folder.entryList(
                         {component}, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
                    next.append(folder.filePath(name));
                    if (next.size() >= mostGlobMatches) {
                        break;
                    }
                }
            }
        }
        matches = next;
    }
    QStringList existing;
    for (const QString& match : matches) {
        if (QFileInfo::exists(match)) {
            existing.append(QDir::cleanPath(match));
        }
    }
    existing.sort();
    return existing;
}

QList<SyncedCalendar> SyncedCalendarFolders::find(const Locations& locations) {
    const QString vdirsyncerConfig = firstExisting({
        locations.vdirsyncerConfig,
        locations.home + QStringLiteral("/.vdirsyncer/config"),
        locations.configHome + QStringLiteral("/vdirsyncer/config"),
    });
    const QString khalConfig = firstExisting({
        locations.configHome + QStringLiteral("/khal/config"),
        locations.home + QStringLiteral("/.khal/khal.conf"),
    });
    const QList<std::pair<QString, QStringList>> named{
        {QStringLiteral("vdirsyncer"), vdirsyncerConfig.isEmpty()
                                           ? QStringList()
                                           : vdirsyncerPaths(readConfig(vdirsyncerConfig), locations.home)},
        {QStringLiteral("khal"),
         khalConfig.isEmpty() ? QStringList() : khalPaths(readConfig(khalConfig), locations.home)},
    };
    QList<SyncedCalendar> found;
    for (const auto& [program, patterns] : named) {
        for (const QString& pattern : patterns) {
            for (const QString& path : expandGlob(pattern)) {
                if (found.size() >= mostCalendars) {
                    return found;
                }
                // khal usually names the calendars inside the folder vdirsyncer fills: reading both
                // would show every meeting twice.
                const bool known =
                    std::any_of(found.begin(), found.end(), [&](const SyncedCalendar& calendar) {
                        return isWithin(path, calendar.path) || isWithin(calendar.path, path);
                    });
                if (!known) {
                    found.append(SyncedCalendar{path, program});
                }
            }
        }
    }
    return found;
}

bool SyncedCalendarFolders::isWithin(const QString& path, const QString& folder) {
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString cleanPath = QDir::cleanPath(path);
    return cleanPath == cleanFolder || cleanPath.startsWith(cleanFolder + QLatin1Char('/'));
}

QStringList SyncedCalendarFolders::unlisted(const QList<SyncedCalendar>& found, const QStringList& sources) {
    QStringList listed;
    for (const QString& entry : sources) {
        const std::optional<CalendarSource> source = CalendarSource::fromSetting(entry);
        if (source && source->kind == CalendarSource::Kind::local) {
            listed.append(source->path);
        }
    }
    QStringList result;
    for (const SyncedCalendar& calendar : found) {
        const bool covered = std::any_of(listed.begin(), listed.end(), [&](const QString& entry) {
            return isWithin(calendar.path, entry) || isWithin(entry, calendar.path);
        });
        if (!covered) {
            result.append(calendar.path);
        }
    }
    return result;
}
