#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// A time as Thunderbird stores it: microseconds since 1970 (UTC) and the zone it is shown in, which is a
// zone name ("Europe/Berlin"), "UTC", "floating" or a whole VTIMEZONE definition.
struct ThunderbirdTime {
    std::optional<qint64> microseconds;
    QString zone;
};

// One row of the events table: an event, or (with a recurrence id) a changed occurrence of one.
struct ThunderbirdItem {
    // Flags of the row as Thunderbird sets them.
    static constexpr qint64 allDayFlag = 8;
    static constexpr qint64 recurrenceIdAllDayFlag = 512;

    QString id;
    std::optional<QString> title;
    QString status;
    qint64 flags = 0;
    ThunderbirdTime start;
    ThunderbirdTime end;
    ThunderbirdTime recurrenceId;
};

// The rows of one calendar gathered and written out as one iCalendar text: each event with its recurrence
// rules and removed dates, its attendees and organizer and its description, location and URL, then its
// changed occurrences (RECURRENCE-ID), and the foreign time zones they use. Rules and attendees are kept
// as Thunderbird stored them when they read as the property they should be, and dropped otherwise.
class ThunderbirdItems {
public:
    static constexpr int mostForeignZones = 32;

    void addItem(ThunderbirdItem item);
    void addRecurrence(const QString& itemId, const QString& icalString);
    void addAttendee(const QString& itemId, std::optional<qint64> recurrenceId, const QString& icalString);
    void addProperty(const QString& itemId, std::optional<qint64> recurrenceId, const QString& key,
                     const QString& value);

    bool isEmpty() const { return items_.isEmpty(); }
    QByteArray toIcs() const;

private:
    static QString keyOf(const QString& itemId, std::optional<qint64> recurrenceId);

    QList<ThunderbirdItem> items_;
    QHash<QString, QStringList> recurrences_;
    QHash<QString, QStringList> attendees_;
    QHash<QString, QList<std::pair<QString, QString>>> properties_;
};
