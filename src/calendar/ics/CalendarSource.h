#pragma once

#include <QString>
#include <QUrl>

// One entry of the setting "calendarSources": a calendar file, a folder of .ics files (a vdir as kept by
// vdirsyncer or khal), or an http, https or webcal subscription link.
struct CalendarSource {
    enum class Kind { local, link };

    Kind kind = Kind::local;
    // The file or folder for a local source.
    QString path;
    // The link fetched for a link source; webcal links are fetched over https.
    QUrl url;
    // How the source is named in log lines and messages. A link is shown by its host, and its last path
    // segment only when that is a plain file name ending in ".ics", since the rest may be a secret:
    // "https://calendar.google.com/…/basic.ics", "https://cloud.example.org/…".
    QString displayName;

    // "~/…" and file: links are local paths; http, https and webcal links are links. Nothing for an empty
    // entry or another kind of link.
    static std::optional<CalendarSource> fromSetting(const QString& entry);
    // How an entry that is no usable source is named in a log line: a link, valid or not, by its scheme,
    // host and file name only, never with its user name, password, port, query or the rest of its path.
    static QString redacted(const QString& entry);

    bool operator==(const CalendarSource&) const = default;
};
