#pragma once

#include "calendar/CalendarListing.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <functional>

class Settings;

// The desktop's calendars in the Calendars list of the settings: one row per calendar of the desktop with
// its account, its name and whether Wendrel reads it. Leaving one out is stored in the setting
// "excludedDesktopCalendars" by the calendar's identifier; the desktop's own selection is not touched.
// While the setting "desktopCalendars" is off, there are no rows.
class DesktopCalendarsModel : public QObject {
    Q_OBJECT
    // Maps with "identifier", "account", "name", "included" (Wendrel reads it unless the user left it out)
    // and "note" (why it is not read although included, or empty).
    Q_PROPERTY(QVariantList calendars READ calendars NOTIFY calendarsChanged)

public:
    // The desktop's calendars as the desktop's calendar store last listed them.
    using Listing = std::function<QList<CalendarListing>()>;

    DesktopCalendarsModel(Settings& settings, Listing listing, QObject* parent = nullptr);

    QVariantList calendars() const;

    Q_INVOKABLE void setIncluded(const QString& identifier, bool included);
    // Lists the calendars again; called when the desktop's calendar store changes.
    Q_INVOKABLE void refresh();

signals:
    void calendarsChanged();

private:
    Settings& settings_;
    Listing listing_;
    QList<CalendarListing> listed_;
};
