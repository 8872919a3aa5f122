#include "calendar/DesktopCalendarsModel.h"

#include "common/Settings.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Adds the calendar to a list of excluded ones or takes it out; whether the list changed.
bool markIncluded(QStringList& excluded, const QString& identifier, bool included) {
    if (included == !excluded.contains(identifier)) {
        return false;
    }
    if (included) {
        excluded.removeAll(identifier);
    } else {
        excluded.append(identifier);
    }
    return true;
}

} // namespace

DesktopCalendarsModel::DesktopCalendarsModel(Settings& settings, Listing listing, QObject* parent)
    : QAbstractListModel(parent)
    , settings_(settings)
    , listing_(std::move(listing)) {
    connect(&settings_, &Settings::changed, this, [this](const QString& key) {
        if (key == QLatin1String(SettingsKeys::excludedDesktopCalendars) ||
            key == QLatin1String(SettingsKeys::desktopCalendars) ||
            key == QLatin1String(SettingsKeys::excludedThunderbirdCalendars) ||
            key == QLatin1String(SettingsKeys::thunderbirdCalendars)) {
            update();
        }
    });
    refresh();
}

void DesktopCalendarsModel::refresh() {
    QList<CalendarListing> listed = listing_ ? listing_() : QList<CalendarListing>();
    listed.removeIf([](const CalendarListing& listing) {
        return (listing.origin != CalendarListing::Origin::desktop &&
                listing.origin != CalendarListing::Origin::thunderbird) ||
               listing.identifier.isEmpty();
    });
    if (listed != listed_) {
        listed_ = std::move(listed);
        update();
    }
}

QList<DesktopCalendarsModel::Row> DesktopCalendarsModel::makeRows() const {
    const bool desktopOn = settings_.desktopCalendars();
    const bool thunderbirdOn = settings_.thunderbirdCalendars();
    const QStringList excludedDesktop = settings_.excludedDesktopCalendars();
    const QStringList excludedThunderbird = settings_.excludedThunderbirdCalendars();
    static const QRegularExpression colorPattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    QList<Row> rows;
    for (const CalendarListing& listing : listed_) {
        const bool fromThunderbird = listing.origin == CalendarListing::Origin::thunderbird;
        if (!fromThunderbird && !desktopOn) {
            continue;
        }
        const bool included = fromThunderbird
                                  ? thunderbirdOn && !excludedThunderbird.contains(listing.identifier)
                                  : !excludedDesktop.contains(listing.identifier);
        QString note;
        if (included && listing.state == CalendarListing::State::notIncluded) {
            note = fromThunderbird ? tr("Switched off in Thunderbird")
                                   : tr("Switched off in the desktop's calendar settings");
        } else if (included && listing.state == CalendarListing::State::failed) {
            note = tr("Cannot be opened: %1").arg(listing.problem);
        }
        const QString color = colorPattern.match(listing.color).hasMatch() ? listing.color : QString();
        rows.append(Row{listing.identifier, listing.account, listing.name, color, included, note});
    }
    return rows;
}

void DesktopCalendarsModel::update() {
    const QList<Row> rows = makeRows();
    if (rows.size() != rows_.size()) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    } else {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i) != rows_.at(i)) {
                rows_[i] = rows.at(i);
                emit dataChanged(index(int(i)), index(int(i)));
            }
        }
    }
    emit calendarsChanged();
}

int DesktopCalendarsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant DesktopCalendarsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row& row = rows_.at(index.row());
    switch (role) {
    case IdentifierRole:
        return row.identifier;
    case AccountRole:
        return row.account;
    case NameRole:
        return row.name;
    case IncludedRole:
        return row.included;
    case NoteRole:
        return row.note;
    case ColorRole:
        return row.color;
    default:
        return {};
    }
}

QHash<int, QByteArray> DesktopCalendarsModel::roleNames() const {
    return {{IdentifierRole, "identifier"}, {AccountRole, "account"}, {NameRole, "name"},
            {IncludedRole, "included"},     {NoteRole, "note"},       {ColorRole, "color"}};
}

void DesktopCalendarsModel::setIncluded(const QString& identifier, bool included) {
    const auto listing = std::find_if(listed_.cbegin(), listed_.cend(), [&](const CalendarListing& calendar) {
        return calendar.identifier == identifier;
    });
    if (listing != listed_.cend() && listing->origin == CalendarListing::Origin::thunderbird) {
        setThunderbirdIncluded(identifier, included);
        return;
    }
    QStringList excluded = settings_.excludedDesktopCalendars();
    if (markIncluded(excluded, identifier, included)) {
        settings_.setExcludedDesktopCalendars(excluded);
    }
}

void DesktopCalendarsModel::setThunderbirdIncluded(const QString& identifier, bool included) {
    QStringList excluded = settings_.excludedThunderbirdCalendars();
    if (!settings_.thunderbirdCalendars()) {
        if (!included) {
            return;
        }
        // Switching Thunderbird's calendars on from one of them reads that one alone.
        excluded.clear();
        for (const CalendarListing& calendar : listed_) {
            if (calendar.origin == CalendarListing::Origin::thunderbird &&
                calendar.identifier != identifier) {
                excluded.append(calendar.identifier);
            }
        }
        settings_.setExcludedThunderbirdCalendars(excluded);
        settings_.setThunderbirdCalendars(true);
        return;
    }
    if (markIncluded(excluded, identifier, included)) {
        settings_.setExcludedThunderbirdCalendars(excluded);
    }
}
