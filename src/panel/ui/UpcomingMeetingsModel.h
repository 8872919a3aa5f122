#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The idle view's meetings to come, one row per meeting in start order. A row is a meeting map of
// PanelViewModel::meetingEntry, each of its keys a role of the same name (`title`, `tileColor`, ...).
// Setting the same rows again changes nothing, so that the cards stay from one tick to the next; rows
// that change in place keep their cards.
class UpcomingMeetingsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The panel's view model makes its meetings")

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TitleRole,
        StartRole,
        TimeOfDayRole,
        TileSymbolRole,
        TileColorRole,
        InPersonRole,
        JoinTitleRole,
        JoinTintRole,
        ShowsJoinRole,
        IsNextRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<QVariantMap>& rows);

private:
    QList<QVariantMap> rows_;
};
