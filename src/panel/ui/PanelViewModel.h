#pragma once

#include "calendar/AlertLevel.h"
#include "panel/PanelContent.h"
#include "panel/ui/QmlAlertLevel.h"
#include "panel/ui/QmlPanelContent.h"
#include "punctuality/PunctualityReport.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class PanelModel;
class Timer;
class TimerSource;
class UpcomingMeetingsModel;
struct Meeting;

// The panel model as the panel's views read it: which content shows, the alert's header, meeting and
// actions, the idle view's meetings, and the time that the cards' relative times count from. It follows
// the model and changes a property only when what it shows changes, so that the views keep their items
// from one tick to the next. The alert's meeting is a map (see meetingEntry), the idle view's meetings
// are the rows of a list model with the map's keys as roles.
//
// A change of what the panel's size depends on (the content, the level, the report, the open settings,
// the idle view's meetings and rows) asks once for a resize, after the change, when the views have
// followed it.
class PanelViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The panel makes its view model")
    Q_MOC_INCLUDE("panel/ui/UpcomingMeetingsModel.h")
    // PanelContent.Alert, .Report or .Idle.
    Q_PROPERTY(QmlPanelContent::Kind content READ content NOTIFY contentChanged)
    // AlertLevel.None, .Warning, .Critical or .WrapUp.
    Q_PROPERTY(QmlAlertLevel::Level level READ level NOTIFY contentChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY contentChanged)
    Q_PROPERTY(QColor badgeColor READ badgeColor NOTIFY contentChanged)
    // The alert's meeting; empty without one.
    Q_PROPERTY(QVariantMap meeting READ meeting NOTIFY meetingChanged)
    Q_PROPERTY(bool hasMeeting READ hasMeeting NOTIFY meetingChanged)
    // The action row: declineTitle, primaryTitle, primaryTint; empty without a meeting.
    Q_PROPERTY(QVariantMap actionRow READ actionRow NOTIFY meetingChanged)
    Q_PROPERTY(QString snoozeLabel READ snoozeLabel CONSTANT)
    // The snooze menu's items as the panel is drawn: maps with id and title.
    Q_PROPERTY(QVariantList snoozeItems READ snoozeItems NOTIFY snoozeItemsChanged)
    // PanelContent.NoAccess, .None or .List.
    Q_PROPERTY(QmlPanelContent::Meetings meetingsShown READ meetingsShown NOTIFY idleChanged)
    Q_PROPERTY(QString noAccessText READ noAccessText CONSTANT)
    Q_PROPERTY(QString noMeetingsText READ noMeetingsText CONSTANT)
    // The upcoming meetings, the first marked as next.
    Q_PROPERTY(UpcomingMeetingsModel* upcoming READ upcoming CONSTANT)
    Q_PROPERTY(bool showsAccessibilityRow READ showsAccessibilityRow NOTIFY idleChanged)
    // The report to show (a PunctualityReport), or null.
    Q_PROPERTY(QVariant report READ report NOTIFY reportChanged)
    // Whether the settings section is open; local to the panel, never stored.
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)
    // Now, in milliseconds since 1970, moving on every second while there are timers.
    Q_PROPERTY(double now READ now NOTIFY nowChanged)

public:
    static constexpr double secondsPerUpdate = 1;

    // `timers` may be null: the time then stands at the clock's now when the model last changed.
    PanelViewModel(PanelModel& model, const Clock& clock, TimerSource* timers, std::function<void()> onResize,
                   QObject* parent = nullptr);
    ~PanelViewModel() override;

    // A meeting for the views: key, title, start (milliseconds since 1970), timeOfDay, tileSymbol,
    // tileColor, inPerson, joinTitle, joinTint, showsJoin (the idle list's cards join, the alert's does
    // not) and isNext.
    static QVariantMap meetingEntry(const Meeting& meeting, bool isNext, bool hasJoinAction);

    QmlPanelContent::Kind content() const { return QmlPanelContent::of(kind_); }
    QmlAlertLevel::Level level() const { return QmlAlertLevel::of(level_); }
    QString alertTitle() const;
    QColor badgeColor() const;
    QVariantMap meeting() const { return meeting_; }
    bool hasMeeting() const { return !meeting_.isEmpty(); }
    QVariantMap actionRow() const { return actionRow_; }
    QString snoozeLabel() const;
    QVariantList snoozeItems() const { return snoozeItems_; }
    QmlPanelContent::Meetings meetingsShown() const { return QmlPanelContent::of(meetings_); }
    QString noAccessText() const { return QString::fromUtf8(PanelContent::noAccessText); }
    QString noMeetingsText() const { return QString::fromUtf8(PanelContent::noMeetingsText); }
    UpcomingMeetingsModel* upcoming() const { return upcoming_; }
    bool showsAccessibilityRow() const { return !trusted_; }
    QVariant report() const;
    bool showSettings() const { return showSettings_; }
    void setShowSettings(bool show);
    double now() const { return now_; }

    // "in 2 min, 5 sec" for a start and a now in milliseconds since 1970.
    Q_INVOKABLE QString relativeTime(double startMsecs, double nowMsecs) const;
    // The badge's beam angle now: 450 degrees a second.
    Q_INVOKABLE double beaconAngle() const;

signals:
    void contentChanged();
    void meetingChanged();
    void snoozeItemsChanged();
    void idleChanged();
    void reportChanged();
    void showSettingsChanged();
    void nowChanged();

private:
    // What the panel's size depends on.
    struct Shape {
        PanelContent::Kind kind;
        int level;
        std::optional<PunctualityReport> report;
        bool showSettings;
        PanelContent::Meetings meetings;
        bool trusted;

        bool operator==(const Shape&) const = default;
    };

    void refresh();
    void updateNow();
    void updateSnoozeItems();
    Shape shape() const;
    void resizeIfReshaped();

    PanelModel& model_;
    const Clock& clock_;
    std::function<void()> onResize_;
    std::unique_ptr<Timer> timer_;

    PanelContent::Kind kind_ = PanelContent::Kind::idle;
    AlertLevel level_ = AlertLevel::none;
    QVariantMap meeting_;
    QVariantMap actionRow_;
    QVariantList snoozeItems_;
    PanelContent::Meetings meetings_ = PanelContent::Meetings::none;
    UpcomingMeetingsModel* upcoming_;
    bool trusted_ = false;
    std::optional<PunctualityReport> report_;
    bool showSettings_ = false;
    double now_ = 0;
    std::optional<Shape> shape_;
};
