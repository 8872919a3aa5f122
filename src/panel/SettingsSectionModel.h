#pragma once

#include <QObject>

class EffectPickerModel;
class Autostart;
class SettingsOptionsModel;
class ShareRowModel;
class Settings;
class SystemServices;

// The settings section's state: the effect picker, the autostart registration and the options, the flags of the
// settings table that have a label, each bound both ways to its setting (a click writes at once, a write
// made elsewhere shows). "Start with computer" is not a setting: it is read from the system when the
// section shows and again after every change, so a change the system refused springs back; the refusal
// is logged.
class SettingsSectionModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("panel/EffectPickerModel.h")
    Q_MOC_INCLUDE("panel/SettingsOptionsModel.h")
    Q_MOC_INCLUDE("panel/ShareRowModel.h")
    Q_PROPERTY(EffectPickerModel* picker READ picker CONSTANT)
    // The idle view's sharing row, which lives beside the section.
    Q_PROPERTY(ShareRowModel* share READ share CONSTANT)
    // The Calendars list's model, when the program offers one.
    Q_PROPERTY(QObject* calendars READ calendars CONSTANT)
    Q_PROPERTY(bool startWithComputer READ startWithComputer WRITE setStartWithComputer NOTIFY
                   startWithComputerChanged)
    // The checkboxes under "Start with computer", one row per option.
    Q_PROPERTY(SettingsOptionsModel* options READ options CONSTANT)

public:
    static constexpr const char* autostartFailure = "Wendrel: failed to update login item: ";

    // Takes the picker, the sharing row and the calendars model as children.
    SettingsSectionModel(Settings& settings, SystemServices& services, Autostart& autostart,
                         EffectPickerModel* picker, ShareRowModel* share, QObject* calendars = nullptr,
                         QObject* parent = nullptr);

    EffectPickerModel* picker() const { return picker_; }
    ShareRowModel* share() const { return share_; }
    QObject* calendars() const { return calendars_; }

    bool startWithComputer() const { return startWithComputer_; }
    void setStartWithComputer(bool enabled);
    SettingsOptionsModel* options() const { return options_; }
    // The option under the settings key `key`; false for a key that is not an option.
    Q_INVOKABLE bool flag(const QString& key) const;
    // Writes the option under `key`, as a click on its checkbox does; refused (false) for a key that is
    // not an option.
    Q_INVOKABLE bool setFlag(const QString& key, bool value);

    // Reads the autostart registration from the system again; called each time the section shows.
    Q_INVOKABLE void refresh();

signals:
    // Also when the value stays, so that a checkbox the user clicked shows the real state again.
    void startWithComputerChanged();
    // Any option's value, written here or elsewhere.
    void optionsChanged();

private:
    SystemServices& services_;
    Autostart& autostart_;
    EffectPickerModel* picker_;
    ShareRowModel* share_;
    QObject* calendars_;
    SettingsOptionsModel* options_;
    bool startWithComputer_ = false;
};
