#include "calendar/DesktopCalendarsModel.h"

#include "common/Settings.h"

#include <QVariantMap>

DesktopCalendarsModel::DesktopCalendarsModel(Settings& settings, Listing listing, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , listing_(std::move(listing)) {
    connect(&settings_, &Settings::changed, this, [this](const QString& key) {
        if (key == QLatin1String(SettingsKeys::excludedDesktopCalendars) ||
            key == QLatin1String(SettingsKeys::desktopCalendars)) {
            emit calendarsChanged();
        }
    });
    refresh();
}

void DesktopCalendarsModel::refresh() {
    QList<CalendarListing> listed = listing_ ? listing_() : QList<CalendarListing>();
    listed.removeIf([](const CalendarListing& listing) {
        return listing.origin != CalendarListing::Origin::desktop || listing.identifier.isEmpty();
    });
    if (listed != listed_) {
        listed_ = std::move(listed);
        emit calendarsChanged();
    }
}

QVariantList DesktopCalendarsModel::calendars() const {
    if (!settings_.desktopCalendars()) {
        return {};
    }
    const QStringList excluded = settings_.excludedDesktopCalendars();
    QVariantList rows;
    for (const CalendarListing& listing : listed_) {
        const bool included = !excluded.contains(listing.identifier);
        QString note;
        if (included && listing.state == CalendarListing::State::notIncluded) {
            note = tr("Switched off in the desktop's calendar settings");
        } else if (included && listing.state == CalendarListing::State::failed) {
            note = tr("Cannot be opened: %1").arg(listing.problem);
        }
        rows.append(QVariantMap{{QStringLiteral("identifier"), listing.identifier},
                                {QStringLiteral("account"), listing.account},
                                {QStringLiteral("name"), listing.name},
                                {QStringLiteral("included"), included},
                                {QStringLiteral("note"), note}});
    }
    return rows;
}

void DesktopCalendarsModel::setIncluded(const QString& identifier, bool included) {
    QStringList excluded = settings_.excludedDesktopCalendars();
    if (included == !excluded.contains(identifier)) {
        return;
    }
    if (included) {
        excluded.removeAll(identifier);
    } else {
        excluded.append(identifier);
    }
    settings_.setExcludedDesktopCalendars(excluded);
}
