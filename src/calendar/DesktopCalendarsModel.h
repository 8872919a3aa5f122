#pragma once

#include "calendar/CalendarListing.h"

#include <QAbstractListModel>
#include <QList>
#include <functional>

class Settings;

// The desktop's calendars in the Calendars list of the settings: one row per calendar of the desktop with
// its account, its name and whether Wendrel reads it. Leaving one out is stored in the setting
// "excludedDesktopCalendars" by the calendar's identifier; the desktop's own selection is not touched.
// While the setting "desktopCalendars" is off, there are no rows.
//
// The roles: "identifier", "account", "name", "included" (Wendrel reads it unless the user left it out)
// and "note" (why it is not read although included, or empty). Rows that change in place keep their
// place; a change in their number resets the model.
class DesktopCalendarsModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The desktop's calendars as the desktop's calendar store last listed them.
    using Listing = std::function<QList<CalendarListing>()>;

    enum Role { IdentifierRole = Qt::UserRole + 1, AccountRole, NameRole, IncludedRole, NoteRole };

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
        bool included = true;
        QString note;

        bool operator==(const Row&) const = default;
    };

    QList<Row> makeRows() const;
    // Takes the rows as the listing and the settings give them, then says so.
    void update();

    Settings& settings_;
    Listing listing_;
    QList<CalendarListing> listed_;
    QList<Row> rows_;
};
