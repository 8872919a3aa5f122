#pragma once

#include <QAbstractListModel>
#include <QList>

class Settings;
namespace SettingsKeys {
struct Entry;
}

// The options of the settings section: a row for each flag of the settings table that has a label, in
// table order, with its key, label, hint and checked state. Checking a row writes its setting at once,
// and a write made elsewhere shows in its row.
class SettingsOptionsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { keyRole = Qt::UserRole + 1, labelRole, hintRole, checkedRole };

    explicit SettingsOptionsModel(Settings& settings, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Only the checked state can be written.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of `key`, or -1 when it is not an option of the section.
    int rowOf(QStringView key) const;

private:
    Settings& settings_;
    QList<const SettingsKeys::Entry*> rows_;
};
