#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One calendar of a Thunderbird profile's calendar registry (its "calendar.registry.<id>.*" preferences).
struct ThunderbirdCalendarEntry {
    QString id;
    QString name;
    // "#rrggbb" as Thunderbird shows the calendar; empty when unset.
    QString color;
    // "storage" for a calendar kept on this computer; "caldav", "ics" and the add-ons' types for network
    // calendars.
    QString type;
    QString uri;
    // Switched off in Thunderbird's calendar list.
    bool disabled = false;
    // Whether Thunderbird keeps an offline copy of a network calendar ("Offline Support"); absent when the
    // profile does not say.
    std::optional<bool> cacheEnabled;

    bool isLocal() const { return type == QLatin1String("storage"); }
    // Whether its events are in the profile's calendar database.
    bool isStoredInProfile() const { return isLocal() || cacheEnabled.value_or(false); }
    // Whether the database may hold its events: a network calendar whose offline support is not
    // mentioned may have an offline copy, one with offline support switched off keeps none that is kept
    // up to date.
    bool mayBeStoredInProfile() const { return isLocal() || cacheEnabled.value_or(true); }

    bool operator==(const ThunderbirdCalendarEntry&) const = default;
};

// What the calendar reader needs of a profile's prefs.js: the registered calendars in Thunderbird's own
// order ("calendar.list.sortOrder", then the rest by name) and the addresses of the mail identities
// ("mail.identity.*.useremail"), which are the user's own addresses among attendees.
struct ThunderbirdPrefs {
    static constexpr qint64 largestPrefsFile = 8 * 1024 * 1024;
    static constexpr int mostCalendars = 256;
    static constexpr int mostAddresses = 64;

    QList<ThunderbirdCalendarEntry> calendars;
    QStringList userAddresses;

    // Reads the user_pref(...) lines; other lines and values of other kinds are left alone.
    static ThunderbirdPrefs parse(const QByteArray& prefsJs);
    // The file, or nothing read when it is missing or larger than `largestPrefsFile`.
    static ThunderbirdPrefs read(const QString& path);
};
