#include "calendar/DesktopCalendarsModel.h"

#include "common/Settings.h"

DesktopCalendarsModel::DesktopCalendarsModel(Settings& settings, Listing listing, QObject* parent)
    : QAbstractListModel(parent)
    , settings_(settings)
    , listing_(std::move(listing)) {
    connect(&settings_, &Settings::changed, this, [this](const QString& key) {
        if (key == QLatin1String(SettingsKeys::excludedDesktopCalendars) ||
            key == QLatin1String(SettingsKeys::desktopCalendars)) {
            update();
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
        update();
    }
}

QList<DesktopCalendarsModel::Row> DesktopCalendarsModel::makeRows() const {
    if (!settings_.desktopCalendars()) {
        return {};
    }
    const QStringList excluded = settings_.excludedDesktopCalendars();
    QList<Row> rows;
    for (const CalendarListing& listing : listed_) {
        const bool included = !excluded.contains(listing.identifier);
        QString note;
        if (included && listing.state == CalendarListing::State::notIncluded) {
            note = tr("Switched off in the desktop's calendar settings");
        } else if (included && listing.state == CalendarListing::State::failed) {
            note = tr("Cannot be opened: %1").arg(listing.problem);
        }
        rows.append(Row{listing.identifier, listing.account, listing.name, included, note});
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
    default:
        return {};
    }
}

QHash<int, QByteArray> DesktopCalendarsModel::roleNames() const {
    return {{IdentifierRole, "identifier"},
            {AccountRole, "account"},
            {NameRole, "name"},
            {IncludedRole, "included"},
            {NoteRole, "note"}};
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
