#include "panel/SettingsSectionModel.h"

#include "common/Autostart.h"
#include "common/SystemServices.h"
#include "panel/EffectPickerModel.h"
#include "panel/SettingsOptionsModel.h"
#include "panel/ShareRowModel.h"

#include <QPointer>

SettingsSectionModel::SettingsSectionModel(Settings& settings, SystemServices& services, Autostart& autostart,
                                           EffectPickerModel* picker, ShareRowModel* share,
                                           QObject* calendars, QObject* parent)
    : QObject(parent)
    , services_(services)
    , autostart_(autostart)
    , picker_(picker)
    , share_(share)
    , calendars_(calendars)
    , options_(new SettingsOptionsModel(settings, this)) {
    picker_->setParent(this);
    share_->setParent(this);
    if (calendars_) {
        calendars_->setParent(this);
    }
    connect(options_, &SettingsOptionsModel::dataChanged, this, &SettingsSectionModel::optionsChanged);
    refresh();
}

void SettingsSectionModel::refresh() {
    startWithComputer_ = autostart_.isEnabled();
    emit startWithComputerChanged();
}

void SettingsSectionModel::setStartWithComputer(bool enabled) {
    QPointer<SettingsSectionModel> self(this);
    autostart_.setEnabled(enabled, [self](const QString& error) {
        if (!self) {
            return;
        }
        if (!error.isEmpty()) {
            self->services_.log(QLatin1String(autostartFailure) + error);
        }
        self->refresh();
    });
}

bool SettingsSectionModel::flag(const QString& key) const {
    const int row = options_->rowOf(key);
    return row >= 0 && options_->index(row).data(SettingsOptionsModel::checkedRole).toBool();
}

bool SettingsSectionModel::setFlag(const QString& key, bool value) {
    const int row = options_->rowOf(key);
    return row >= 0 && options_->setData(options_->index(row), value, SettingsOptionsModel::checkedRole);
}
