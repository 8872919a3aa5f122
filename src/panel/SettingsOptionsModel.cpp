#include "panel/SettingsOptionsModel.h"

#include "common/Settings.h"
#include "common/SettingsKeys.h"

#include <QCoreApplication>

SettingsOptionsModel::SettingsOptionsModel(Settings& settings, QObject* parent)
    : QAbstractListModel(parent)
    , settings_(settings) {
    for (const SettingsKeys::Entry& entry : SettingsKeys::all()) {
        if (entry.kind == SettingKind::flag && *entry.description != '\0') {
            rows_.append(&entry);
        }
    }
    connect(&settings_, &Settings::changed, this, [this](const QString& key) {
        const int row = rowOf(key);
        if (row >= 0) {
            emit dataChanged(index(row), index(row), {checkedRole});
        }
    });
}

int SettingsOptionsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant SettingsOptionsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const SettingsKeys::Entry& entry = *rows_.at(index.row());
    // The table's texts are looked up where the section's own texts are, so that one translation
    // covers the whole section.
    switch (role) {
    case keyRole:
        return QString::fromLatin1(entry.key);
    case labelRole:
        return QCoreApplication::translate("SettingsSection", entry.description);
    case hintRole:
        return *entry.hint == '\0' ? QString() : QCoreApplication::translate("SettingsSection", entry.hint);
    case checkedRole:
        return settings_.tableFlag(QString::fromLatin1(entry.key));
    default:
        return {};
    }
}

bool SettingsOptionsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != checkedRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return false;
    }
    return settings_.setTableFlag(QString::fromLatin1(rows_.at(index.row())->key), value.toBool());
}

QHash<int, QByteArray> SettingsOptionsModel::roleNames() const {
    return {{keyRole, "key"}, {labelRole, "label"}, {hintRole, "hint"}, {checkedRole, "checked"}};
}

int SettingsOptionsModel::rowOf(QStringView key) const {
    for (qsizetype row = 0; row < rows_.size(); ++row) {
        if (key == QLatin1String(rows_.at(row)->key)) {
            return int(row);
        }
    }
    return -1;
}
