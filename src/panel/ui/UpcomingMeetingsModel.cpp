#include "panel/ui/UpcomingMeetingsModel.h"

namespace {

const QHash<int, QByteArray>& names() {
    static const QHash<int, QByteArray> roles{
        {UpcomingMeetingsModel::KeyRole, "key"},
        {UpcomingMeetingsModel::TitleRole, "title"},
        {UpcomingMeetingsModel::StartRole, "start"},
        {UpcomingMeetingsModel::TimeOfDayRole, "timeOfDay"},
        {UpcomingMeetingsModel::TileSymbolRole, "tileSymbol"},
        {UpcomingMeetingsModel::TileColorRole, "tileColor"},
        {UpcomingMeetingsModel::InPersonRole, "inPerson"},
        {UpcomingMeetingsModel::JoinTitleRole, "joinTitle"},
        {UpcomingMeetingsModel::JoinTintRole, "joinTint"},
        {UpcomingMeetingsModel::ShowsJoinRole, "showsJoin"},
        {UpcomingMeetingsModel::IsNextRole, "isNext"},
    };
    return roles;
}

} // namespace

int UpcomingMeetingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant UpcomingMeetingsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const QByteArray name = names().value(role);
    return name.isEmpty() ? QVariant() : rows_.at(index.row()).value(QString::fromLatin1(name));
}

QHash<int, QByteArray> UpcomingMeetingsModel::roleNames() const {
    return names();
}

void UpcomingMeetingsModel::setRows(const QList<QVariantMap>& rows) {
    if (rows == rows_) {
        return;
    }
    if (rows.size() != rows_.size()) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) != rows_.at(i)) {
            rows_[i] = rows.at(i);
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
}
