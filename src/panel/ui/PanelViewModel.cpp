/*
 * Turns the panel model into properties that QML can bind to. The model's change signals lead to
 * refresh(), which recomputes the cached values and emits a property's signal only if its value
 * differs from the cached one. A timer, when there is one, moves just the time and the snooze
 * items between refreshes. Refreshes and the settings toggle end in resizeIfReshaped(), which
 * compares a summary of the state with the previous one to decide whether the window must be
 * fitted again.
 */
#include "panel/ui/PanelViewModel.h"

#include "common/Clock.h"
#include "common/TimerSource.h"
#include "panel/AlertActionRow.h"
#include "panel/MeetingCardFace.h"
#include "panel/MeetingTimeText.h"
#include "panel/PanelModel.h"
#include "panel/SnoozeMenu.h"
#include "panel/ui/UpcomingMeetingsModel.h"

#include <QMetaObject>
#include <cmath>

namespace {

double msecs(Instant instant) {
    return instant.secondsSince1970() * 1000;
}

Instant fromMsecs(double msecs) {
    return Instant::fromSecondsSince1970(msecs / 1000);
}

} // namespace

PanelViewModel::PanelViewModel(PanelModel& model, const Clock& clock, TimerSource* timers,
                               std::function<void()> onResize, QObject* parent)
    : QObject(parent)
    , model_(model)
    , clock_(clock)
    , onResize_(std::move(onResize))
    , upcoming_(new UpcomingMeetingsModel(this)) {
    // The list deduces a single element type, so a signal added here must have the same signature
    // as the others.
    for (const auto signal : {&PanelModel::levelChanged, &PanelModel::meetingChanged,
                              &PanelModel::upcomingChanged, &PanelModel::hasAccessChanged,
                              &PanelModel::accessibilityTrustedChanged, &PanelModel::reportChanged}) {
        connect(&model_, signal, this, &PanelViewModel::refresh);
    }
    // Fills the cached values before a view can read them and records the first shape, so
    // construction itself asks for no resize.
    refresh();
    if (timers) {
        timer_ = timers->every(secondsPerUpdate, [this] {
            updateNow();
            // The snooze items depend on the time as well as on the model: "Until 1 min before
            // start" has to go once the start is 70 seconds away or less.
            updateSnoozeItems();
        });
    }
}

// Defined here, where Timer is a complete type, as std::unique_ptr needs to delete it; the header
// only declares it.
PanelViewModel::~PanelViewModel() = default;

QVariantMap PanelViewModel::meetingEntry(const Meeting& meeting, bool isNext, bool hasJoinAction) {
    const MeetingCardFace face = MeetingCardFace::of(meeting);
    return QVariantMap{
        {QStringLiteral("key"), meeting.key},
        {QStringLiteral("title"), meeting.title},
        {QStringLiteral("start"), msecs(meeting.start)},
        {QStringLiteral("timeOfDay"), MeetingTimeText::timeOfDay(meeting.start)},
        {QStringLiteral("tileSymbol"), face.tileSymbol},
        {QStringLiteral("tileColor"), face.tileColor},
        {QStringLiteral("inPerson"), face.inPerson},
        {QStringLiteral("joinTitle"), face.joinTitle},
        {QStringLiteral("joinTint"), face.joinTint},
        {QStringLiteral("showsJoin"), MeetingCardFace::showsJoin(meeting, hasJoinAction)},
        {QStringLiteral("isNext"), isNext},
    };
}

QString PanelViewModel::alertTitle() const {
    return PanelContent::alertTitle(level_);
}

QColor PanelViewModel::badgeColor() const {
    return PanelContent::badgeColor(level_);
}

QString PanelViewModel::snoozeLabel() const {
    return SnoozeMenu::label();
}

QVariant PanelViewModel::report() const {
    return report_ ? QVariant::fromValue(*report_) : QVariant();
}

void PanelViewModel::setShowSettings(bool show) {
    if (show == showSettings_) {
        return;
    }
    showSettings_ = show;
    emit showSettingsChanged();
    resizeIfReshaped();
}

QString PanelViewModel::relativeTime(double startMsecs, double nowMsecs) const {
    return MeetingTimeText::relative(fromMsecs(startMsecs), fromMsecs(nowMsecs));
}

double PanelViewModel::beaconAngle() const {
    // Computed from the clock alone, with no state kept between frames: one second after the 2001
    // epoch gives 450 mod 360 = 90, and a full turn takes 0.8 seconds.
    return std::fmod(clock_.now().secondsSince2001() * 450, 360);
}

void PanelViewModel::refresh() {
    updateNow();

    const AlertLevel level = model_.level();
    const PanelContent::Kind kind = PanelContent::kind(level, model_.report().has_value());
    if (kind != kind_ || level != level_) {
        kind_ = kind;
        level_ = level;
        emit contentChanged();
    }

    const std::optional<Meeting>& meeting = model_.meeting();
    QVariantMap entry;
    QVariantMap actionRow;
    if (meeting) {
        // The alert's card is neither marked as next nor given a join action; joining belongs to
        // the action row. Without a meeting both maps stay empty, which is how hasMeeting() tells.
        entry = meetingEntry(*meeting, false, false);
        const AlertActionRow row = AlertActionRow::forMeeting(*meeting);
        actionRow = QVariantMap{{QStringLiteral("declineTitle"), row.declineTitle},
                                {QStringLiteral("primaryTitle"), row.primaryTitle},
                                {QStringLiteral("primaryTint"), row.primaryTint}};
    }
    if (entry != meeting_ || actionRow != actionRow_) {
        meeting_ = entry;
        actionRow_ = actionRow;
        emit meetingChanged();
    }
    // Must come after level_ is updated, because the items are chosen by the cached level, not the
    // model's.
    updateSnoozeItems();

    QList<QVariantMap> upcoming;
    const QList<Meeting>& meetings = model_.upcoming();
    for (qsizetype i = 0; i < meetings.size(); ++i) {
        upcoming << meetingEntry(meetings[i], i == 0, true);
    }
    upcoming_->setRows(upcoming);

    const PanelContent::Meetings shown = PanelContent::meetings(model_.hasAccess(), meetings.size());
    const bool trusted = model_.accessibilityTrusted();
    if (shown != meetings_ || trusted != trusted_) {
        meetings_ = shown;
        trusted_ = trusted;
        emit idleChanged();
    }

    if (model_.report() != report_) {
        report_ = model_.report();
        emit reportChanged();
    }
    // Last, since the shape is built from the cached members set above.
    resizeIfReshaped();
}

void PanelViewModel::updateNow() {
    const double now = msecs(clock_.now());
    if (now != now_) {
        now_ = now;
        emit nowChanged();
    }
}

void PanelViewModel::updateSnoozeItems() {
    QVariantList items;
    if (const std::optional<Meeting>& meeting = model_.meeting()) {
        for (const SnoozeMenu::Item item : SnoozeMenu::items(*meeting, level_, clock_.now())) {
            items << QVariantMap{{QStringLiteral("id"), SnoozeMenu::id(item)},
                                 {QStringLiteral("title"), SnoozeMenu::title(item)}};
        }
    }
    if (items != snoozeItems_) {
        snoozeItems_ = items;
        emit snoozeItemsChanged();
    }
}

PanelViewModel::Shape PanelViewModel::shape() const {
    // The meetings and the accessibility row show in the idle view only.
    const bool idle = kind_ == PanelContent::Kind::idle;
    // Outside the idle view the last two take fixed values, so a change of access or trust during
    // an alert does not count as a new shape.
    return Shape{kind_,
                 static_cast<int>(level_),
                 report_,
                 showSettings_,
                 idle ? meetings_ : PanelContent::Meetings::none,
                 idle && trusted_};
}

void PanelViewModel::resizeIfReshaped() {
    const Shape now = shape();
    // shape_ is empty only on the first call, from the constructor. Later calls compare with the
    // shape stored last, so a refresh that changes nothing here queues no resize.
    const bool reshaped = shape_ && *shape_ != now;
    shape_ = now;
    // The queued call has this object as its context, so Qt drops it if the object is destroyed
    // first.
    if (reshaped && onResize_) {
        // After the views have followed the change, so that the window fits what they show.
        QMetaObject::invokeMethod(
            this, [this] { onResize_(); }, Qt::QueuedConnection);
    }
}
