#pragma once

#include <QObject>

class EffectPickerModel;
class LoginItem;
class ShareRowModel;
class Settings;
class SystemServices;

// The settings section's state: the effect picker, the login item and the five options, each bound both
// ways to its setting (a click writes at once, a write made elsewhere shows). "Start with computer" is
// read from the system when the section shows and again after every change, so a change the system
// refused springs back; the refusal is logged.
class SettingsSectionModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("panel/EffectPickerModel.h")
    Q_MOC_INCLUDE("panel/ShareRowModel.h")
    Q_PROPERTY(EffectPickerModel* picker READ picker CONSTANT)
    // The idle view's sharing row, which lives beside the section.
    Q_PROPERTY(ShareRowModel* share READ share CONSTANT)
    // The Calendars list's model, when the program offers one.
    Q_PROPERTY(QObject* calendars READ calendars CONSTANT)
    Q_PROPERTY(bool startWithComputer READ startWithComputer WRITE setStartWithComputer NOTIFY
                   startWithComputerChanged)
    Q_PROPERTY(bool autoJoin READ autoJoin WRITE setAutoJoin NOTIFY optionsChanged)
    Q_PROPERTY(bool keepTint READ keepTint WRITE setKeepTint NOTIFY optionsChanged)
    Q_PROPERTY(bool quietWhilePresenting READ quietWhilePresenting WRITE setQuietWhilePresenting NOTIFY
                   optionsChanged)
    Q_PROPERTY(bool showDailyReport READ showDailyReport WRITE setShowDailyReport NOTIFY optionsChanged)
    Q_PROPERTY(bool showWeeklyReport READ showWeeklyReport WRITE setShowWeeklyReport NOTIFY optionsChanged)

public:
    static constexpr const char* loginItemFailure = "Wendrel: failed to update login item: ";

    // Takes the picker, the sharing row and the calendars model as children.
    SettingsSectionModel(Settings& settings, SystemServices& services, LoginItem& loginItem,
                         EffectPickerModel* picker, ShareRowModel* share, QObject* calendars = nullptr,
                         QObject* parent = nullptr);

    EffectPickerModel* picker() const { return picker_; }
    ShareRowModel* share() const { return share_; }
    QObject* calendars() const { return calendars_; }

    bool startWithComputer() const { return startWithComputer_; }
    void setStartWithComputer(bool enabled);
    bool autoJoin() const;
    void setAutoJoin(bool value);
    bool keepTint() const;
    void setKeepTint(bool value);
    bool quietWhilePresenting() const;
    void setQuietWhilePresenting(bool value);
    bool showDailyReport() const;
    void setShowDailyReport(bool value);
    bool showWeeklyReport() const;
    void setShowWeeklyReport(bool value);

    // Reads the login item from the system again; called each time the section shows.
    Q_INVOKABLE void refresh();

signals:
    // Also when the value stays, so that a checkbox the user clicked shows the real state again.
    void startWithComputerChanged();
    void optionsChanged();

private:
    Settings& settings_;
    SystemServices& services_;
    LoginItem& loginItem_;
    EffectPickerModel* picker_;
    ShareRowModel* share_;
    QObject* calendars_;
    bool startWithComputer_ = false;
};
