#include "panel/ui/PanelActions.h"

#include "common/Clock.h"
#include "panel/PanelModel.h"
#include "panel/SnoozeMenu.h"

PanelActions::PanelActions(PanelModel& model, PanelCallbacks callbacks, const Clock& clock, Services services,
                           QObject* parent)
    : QObject(parent)
    , model_(model)
    , callbacks_(std::move(callbacks))
    , clock_(clock)
    , services_(std::move(services)) {}

void PanelActions::snooze() {
    if (callbacks_.onSnooze) {
        callbacks_.onSnooze(SnoozeMenu::buttonUntil(clock_.now()));
    }
}

void PanelActions::snoozeFor(const QString& item) {
    const std::optional<SnoozeMenu::Item> chosen = SnoozeMenu::fromId(item);
    const std::optional<Meeting>& meeting = model_.meeting();
    if (!chosen || !meeting || !callbacks_.onSnooze) {
        return;
    }
    callbacks_.onSnooze(SnoozeMenu::until(*chosen, *meeting, clock_.now()));
}

void PanelActions::pressPrimary() {
    const std::optional<Meeting> meeting = model_.meeting();
    if (!meeting) {
        return;
    }
    if (meeting->isOnline()) {
        if (callbacks_.onJoin) {
            callbacks_.onJoin(*meeting);
        }
    } else if (callbacks_.onJoinedInPerson) {
        callbacks_.onJoinedInPerson(*meeting);
    }
}

void PanelActions::notJoining() {
    if (callbacks_.onNotJoining) {
        callbacks_.onNotJoining();
    }
}

void PanelActions::join(const QString& key) {
    const std::optional<Meeting> meeting = meetingWithKey(key);
    if (meeting && meeting->isOnline() && callbacks_.onJoin) {
        callbacks_.onJoin(*meeting);
    }
}

void PanelActions::quit() {
    if (callbacks_.onQuit) {
        callbacks_.onQuit();
    }
}

void PanelActions::resize() {
    if (callbacks_.onResize) {
        callbacks_.onResize();
    }
}

void PanelActions::showReport(const QString& period, double startMsecs) {
    std::optional<ReportPeriod> chosen;
    if (period == QLatin1String("day")) {
        chosen = ReportPeriod::day;
    } else if (period == QLatin1String("week")) {
        chosen = ReportPeriod::week;
    }
    if (!chosen || !callbacks_.onShowReport) {
        return;
    }
    std::optional<Instant> containing;
    if (startMsecs >= 0) {
        containing = Instant::fromSecondsSince1970(startMsecs / 1000);
    }
    callbacks_.onShowReport(*chosen, containing);
}

void PanelActions::dismissReport() {
    if (callbacks_.onDismissReport) {
        callbacks_.onDismissReport();
    }
}

void PanelActions::previewEffect(const QString& choiceText) {
    if (services_.effectChoice && callbacks_.onPreviewEffect) {
        callbacks_.onPreviewEffect(services_.effectChoice(choiceText));
    }
}

void PanelActions::openCustomEffects() {
    if (callbacks_.onOpenCustomEffects) {
        callbacks_.onOpenCustomEffects();
    }
}

void PanelActions::requestAccessibility() {
    if (services_.requestAccessibility) {
        services_.requestAccessibility();
    }
}

std::optional<Meeting> PanelActions::meetingWithKey(const QString& key) const {
    if (model_.meeting() && model_.meeting()->key == key) {
        return model_.meeting();
    }
    for (const Meeting& meeting : model_.upcoming()) {
        if (meeting.key == key) {
            return meeting;
        }
    }
    return std::nullopt;
}
