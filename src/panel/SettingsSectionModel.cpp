#include "panel/SettingsSectionModel.h"

#include "common/LoginItem.h"
#include "common/Settings.h"
#include "common/SystemServices.h"
#include "panel/EffectPickerModel.h"
#include "panel/PopoverModel.h"
#include "panel/ShareRowModel.h"

#include <QPointer>

SettingsSectionModel::SettingsSectionModel(Settings& settings, SystemServices& services, LoginItem& loginItem,
                                           EffectPickerModel* picker, ShareRowModel* share,
                                           QObject* calendars, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , services_(services)
    , loginItem_(loginItem)
    , picker_(picker)
    , share_(share)
    , calendars_(calendars) {
    picker_->setParent(this);
    share_->setParent(this);
    if (calendars_) {
        calendars_->setParent(this);
    }
    static const QStringList optionKeys{QString::fromLatin1(PopoverModel::autoJoinKey),
                                        QString::fromLatin1(PopoverModel::keepTintKey),
                                        QString::fromLatin1(PopoverModel::quietWhilePresentingKey),
                                        QString::fromLatin1(PopoverModel::dailyReportKey),
                                        QString::fromLatin1(PopoverModel::weeklyReportKey)};
    connect(&settings_, &Settings::changed, this, [this](const QString& key) {
        if (optionKeys.contains(key)) {
            emit optionsChanged();
        }
    });
    refresh();
}

void SettingsSectionModel::refresh() {
    startWithComputer_ = loginItem_.isEnabled();
    emit startWithComputerChanged();
}

void SettingsSectionModel::setStartWithComputer(bool enabled) {
    QPointer<SettingsSectionModel> self(this);
    loginItem_.setEnabled(enabled, [self](const QString& error) {
        if (!self) {
            return;
        }
        if (!error.isEmpty()) {
            self->services_.log(QLatin1String(loginItemFailure) + error);
        }
        self->refresh();
    });
}

bool SettingsSectionModel::autoJoin() const {
    return settings_.autoJoinAtStart();
}

void SettingsSectionModel::setAutoJoin(bool value) {
    settings_.setAutoJoinAtStart(value);
}

bool SettingsSectionModel::keepTint() const {
    return settings_.keepTintDuringSnooze();
}

void SettingsSectionModel::setKeepTint(bool value) {
    settings_.setKeepTintDuringSnooze(value);
}

bool SettingsSectionModel::quietWhilePresenting() const {
    return settings_.quietWhilePresenting();
}

void SettingsSectionModel::setQuietWhilePresenting(bool value) {
    settings_.setQuietWhilePresenting(value);
}

bool SettingsSectionModel::showDailyReport() const {
    return settings_.showDailyReport();
}

void SettingsSectionModel::setShowDailyReport(bool value) {
    settings_.setShowDailyReport(value);
}

bool SettingsSectionModel::showWeeklyReport() const {
    return settings_.showWeeklyReport();
}

void SettingsSectionModel::setShowWeeklyReport(bool value) {
    settings_.setShowWeeklyReport(value);
}
