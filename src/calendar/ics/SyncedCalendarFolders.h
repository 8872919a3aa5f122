#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A calendar kept on disk by a synchronisation program: a folder of .ics files (a vdir, or a folder of
// vdirs) or a single calendar file.
struct SyncedCalendar {
    QString path;
    // "vdirsyncer" or "khal".
    QString program;

    bool operator==(const SyncedCalendar&) const = default;
};

// Finds the calendars that vdirsyncer and khal keep, from their configuration files. Only what exists
// on disk is returned, each path once. Reading is bounded: configuration files larger than
// `largestConfigFile` are skipped, globs expand only a few levels and at most `mostCalendars` are found.
class SyncedCalendarFolders {
public:
    static constexpr qint64 largestConfigFile = 256 * 1024;
    static constexpr int mostCalendars = 32;

    // Where the configuration files are looked for.
    struct Locations {
        QString home;
        QString configHome;
        // $VDIRSYNCER_CONFIG, which names vdirsyncer's file when set.
        QString vdirsyncerConfig;
    };

    // From the environment: $HOME, $XDG_CONFIG_HOME, $VDIRSYNCER_CONFIG.
    static Locations fromEnvironment();

    // vdirsyncer's calendars, then khal's, without repeats.
    static QList<SyncedCalendar> find(const Locations& locations);

    // The paths a configuration names, "~" expanded with `home`, before checking that they exist.
    static QStringList vdirsyncerPaths(const QByteArray& config, const QString& home);
    // khal's "discover" calendars keep their glob here; find() expands it.
    static QStringList khalPaths(const QByteArray& config, const QString& home);

    // The paths of the found calendars that no entry of the setting "calendarSources" contains or lies in.
    static QStringList unlisted(const QList<SyncedCalendar>& found, const QStringList& sources);
    // Whether `path` is `folder` or lies inside it.
    static bool isWithin(const QString& path, const QString& folder);

    // The existing folders and files a path with "*", "?" or "[…]" in its components names, sorted.
    static QStringList expandGlob(const QString& pattern);
};
