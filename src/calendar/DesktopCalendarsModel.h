#pragma once

#include "calendar/CalendarListing.h"

#include <QAbstractListModel>
#include <QList>
#include <functional>

class Settings;

// The desktop's calendars and Thunderbird's in the Calendars list of the settings: one row per calendar
// with its account (or Thunderbird profile), its name and whether Wendrel reads it. Leaving a desktop
// calendar out is stored in the setting "excludedDesktopCalendars" by the calendar's identifier, a
// Thunderbird calendar in "excludedThunderbirdCalendars"; the programs' own selections are not touched.
// While the setting "desktopCalendars" is off, there are no rows of the desktop. Thunderbird's calendars
// have rows whenever they are found: while "thunderbirdCalendars" is off none is included, and including
// one switches it on with only that calendar included.
//
// The roles: "identifier", "account", "name", "color" ("#rrggbb" or empty), "included" (Wendrel reads it
// unless the user left it out) and "note" (why it is not read although included, or empty). Rows that
// change in place keep their place; a change in their number resets the model.
class DesktopCalendarsModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The desktop's and Thunderbird's calendars as their calendar stores last listed them.
    using Listing = std::function<QList<CalendarListing>()>;

    enum Role { IdentifierRole = Qt::UserRole + 1, AccountRole, NameRole, IncludedRole, NoteRole, ColorRole };

    DesktopCalendarsModel(Settings& settings, Listing listing, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void setIncluded(const QString& identifier, bool included);
    // Lists the calendars again; called when the desktop's calendar store changes.
    Q_INVOKABLE void refresh();

signals:
    // The listing or the settings the rows follow changed; the rows have followed.
    void calendarsChanged();

private:
    struct Row {
        QString identifier;
        QString account;
        QString name;
        QString color;
        bool included = true;
        QString note;

        bool operator==(const Row&) const = default;
    };

    QList<Row> makeRows() const;
    void setThunderbirdIncluded(const QString& identifier, bool included);
    // Takes the rows as the listing and the settings give them, then says so.
    void update();

    Settings& settings_;
    Listing listing_;
    QList<CalendarListing> listed_;
    QList<Row> rows_;
};
