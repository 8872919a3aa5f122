#include "calendar/thunderbird/ThunderbirdCalendarReader.h"

#include "calendar/ics/IcsCalendar.h"
#include "calendar/thunderbird/ThunderbirdDatabase.h"
#include "calendar/thunderbird/ThunderbirdPrefs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// Newer versions keep every calendar in local.sqlite; older ones kept the offline copies of network
// calendars in cache.sqlite.
const char* const databaseNames[] = {"calendar-data/local.sqlite", "calendar-data/cache.sqlite"};

QString accountOf(const ThunderbirdProfile& profile) {
    const QString program = profile.installation == QLatin1String("Thunderbird")
                                ? QStringLiteral("Thunderbird")
                                : QStringLiteral("Thunderbird %1").arg(profile.installation);
    return QStringLiteral("%1 (%2)").arg(program, profile.name);
}

QString shownPath(const QString& path, const QString& home) {
    const QString canonicalHome = QFileInfo(home).canonicalFilePath();
    return !canonicalHome.isEmpty() && path.startsWith(canonicalHome + QLatin1Char('/'))
               ? QLatin1Char('~') + path.mid(canonicalHome.size())
               : path;
}

QStringList filesOf(const ThunderbirdProfile& profile) {
    const QDir folder(profile.folder);
    QStringList files{folder.filePath(QStringLiteral("prefs.js"))};
    for (const char* name : databaseNames) {
        const QString database = folder.filePath(QString::fromLatin1(name));
        files << database << database + QStringLiteral("-wal");
    }
    return files;
}

} // namespace

namespace ThunderbirdCalendarReader {

ThunderbirdSnapshot read(const QString& home, bool withEvents,
                         const std::function<void(const QString&)>& eventLog) {
    ThunderbirdSnapshot snapshot;
    for (const ThunderbirdProfile& profile : ThunderbirdProfiles::find(home)) {
        const QDir folder(profile.folder);
        // A Flatpak or Snap installation may hold a copy of the same profile folder.
        const QString identifierPrefix = (profile.installation == QLatin1String("Thunderbird")
                                              ? QString()
                                              : profile.installation.toLower() + QLatin1Char(':')) +
                                         QFileInfo(profile.folder).fileName() + QLatin1Char('/');
        snapshot.watchedPaths << profile.folder << folder.filePath(QStringLiteral("calendar-data"));
        for (const QString& file : filesOf(profile)) {
            if (QFileInfo::exists(file)) {
                snapshot.watchedPaths << file;
            }
        }
        const ThunderbirdPrefs prefs = ThunderbirdPrefs::read(folder.filePath(QStringLiteral("prefs.js")));
        for (const QString& address : prefs.userAddresses) {
            if (!snapshot.userAddresses.contains(address, Qt::CaseInsensitive)) {
                snapshot.userAddresses.append(address);
            }
        }
        QStringList wanted;
        for (const ThunderbirdCalendarEntry& entry : prefs.calendars) {
            if (entry.mayBeStoredInProfile() && !entry.disabled) {
                wanted.append(entry.id);
            }
        }
        QHash<QString, QByteArray> texts;
        QString databaseProblem;
        if (withEvents && !wanted.isEmpty()) {
            for (const char* name : databaseNames) {
                const QString path = folder.filePath(QString::fromLatin1(name));
                const ThunderbirdDatabaseRead result = ThunderbirdDatabase::read(path, wanted);
                if (result.outcome == ThunderbirdDatabaseRead::Outcome::missing) {
                    continue;
                }
                if (result.outcome != ThunderbirdDatabaseRead::Outcome::read) {
                    snapshot.problems.append(QStringLiteral("Wendrel: Thunderbird calendar database %1: %2")
                                                 .arg(shownPath(path, home), result.problem));
                    if (databaseProblem.isEmpty()) {
                        databaseProblem = result.problem;
                    }
                    continue;
                }
                if (result.cutShort) {
                    snapshot.problems.append(
                        QStringLiteral("Wendrel: Thunderbird calendar database %1: more events than Wendrel "
                                       "reads (%2 per calendar); the rest are left out")
                            .arg(shownPath(path, home))
                            .arg(ThunderbirdDatabase::mostEvents));
                }
                for (auto it = result.calendars.cbegin(); it != result.calendars.cend(); ++it) {
                    if (!texts.contains(it.key())) {
                        texts.insert(it.key(), it.value());
                    }
                }
            }
        }
        for (const ThunderbirdCalendarEntry& entry : prefs.calendars) {
            CalendarListing listing;
            listing.origin = CalendarListing::Origin::thunderbird;
            listing.identifier = identifierPrefix + entry.id;
            listing.account = accountOf(profile);
            listing.name = entry.name.isEmpty() ? entry.id : entry.name;
            listing.color = entry.color;
            if (entry.disabled) {
                listing.state = CalendarListing::State::notIncluded;
            } else if (!entry.isStoredInProfile() && !(withEvents && texts.contains(entry.id))) {
                listing.state = CalendarListing::State::failed;
                listing.problem =
                    QStringLiteral("no offline copy (switch on Offline Support for it in Thunderbird)");
            } else if (!databaseProblem.isEmpty() && !texts.contains(entry.id)) {
                listing.state = CalendarListing::State::failed;
                listing.problem = databaseProblem;
            } else {
                listing.state = CalendarListing::State::open;
                if (withEvents) {
                    // A calendar without any event yet has no rows: it reads as an empty calendar.
                    const QByteArray text = texts.value(
                        entry.id, QByteArrayLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n"));
                    if (auto calendar = IcsCalendar::parse(
                            text, QStringLiteral("Thunderbird %1").arg(listing.name), eventLog)) {
                        snapshot.events.insert(listing.identifier, std::move(calendar));
                    }
                }
            }
            snapshot.calendars.append(listing);
        }
    }
    return snapshot;
}

QStringList calendarNames(const QString& home) {
    QStringList names;
    for (const ThunderbirdProfile& profile : ThunderbirdProfiles::find(home)) {
        const ThunderbirdPrefs prefs =
            ThunderbirdPrefs::read(QDir(profile.folder).filePath(QStringLiteral("prefs.js")));
        for (const ThunderbirdCalendarEntry& entry : prefs.calendars) {
            if (entry.mayBeStoredInProfile() && !entry.disabled) {
                names.append(QStringLiteral("%1 — %2").arg(entry.name.isEmpty() ? entry.id : entry.name,
                                                           accountOf(profile)));
            }
        }
    }
    return names;
}

QByteArray fingerprint(const QString& home) {
    QByteArray print;
    for (const ThunderbirdProfile& profile : ThunderbirdProfiles::find(home)) {
        print += profile.folder.toUtf8() + '\n';
        for (const QString& file : filesOf(profile)) {
            const QFileInfo info(file);
            print += QByteArray::number(info.exists() ? info.size() : -1) + ':' +
                     QByteArray::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0) + '\n';
        }
    }
    return print;
}

} // namespace ThunderbirdCalendarReader
