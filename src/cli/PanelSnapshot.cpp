#include "cli/PanelSnapshot.h"

#include "app/PanelReplay.h"
#include "calendar/DemoCalendarStore.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "cli/CalendarFeeds.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "common/SimulatedClock.h"
#include "panel/PopoverModel.h"
#include "panel/ui/PanelActions.h"
#include "panel/ui/PanelViews.h"
#include "panel/ui/PopoverViewModel.h"
#include "platform/linux/QSettingsStore.h"
#include "ui/ViewSnapshot.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <cmath>
#include <memory>

namespace {

constexpr double panelWidth = 340;

// Runs the tray program's controller over the minute before the moment and copies its panel model into
// `model`; false when it could not run.
bool replay(const PanelSnapshot::Request& request, PopoverModel& model) {
    PanelReplay replay;
    replay.at = request.at;
    if (request.demo) {
        const Instant at = request.at;
        replay.calendar = [at](Settings&, SystemServices&, const Clock&) {
            return std::make_unique<DemoCalendarStore>(at);
        };
    } else {
        const QSettingsStore user;
        replay.calendarSources = request.sources.isEmpty() ? user.calendarSources() : request.sources;
        replay.calendarUserAddresses = user.calendarUserAddresses();
        if (replay.calendarSources.isEmpty()) {
            Output::error(
                QStringLiteral("wendrel: no calendar to read; give --calendar SOURCE, list sources in "
                               "the setting calendarSources, or try --demo"));
            return false;
        }
        replay.calendar = [](Settings& settings, SystemServices&, const Clock&) {
            return std::make_unique<IcsCalendarStore>(settings,
                                                      [](const QString& line) { Output::error(line); });
        };
        replay.prepare = CalendarFeeds::open;
    }
    return replay.run([&model](const PopoverModel& shown) {
        model.setHasAccess(shown.hasAccess());
        model.setAccessibilityTrusted(shown.accessibilityTrusted());
        model.setUpcoming(shown.upcoming());
        model.setReport(shown.report());
        model.setMeeting(shown.meeting());
        model.setLevel(shown.level());
    });
}

} // namespace

int PanelSnapshot::run(const Request& request) {
    PopoverModel model;
    if (!replay(request, model)) {
        return CommandExit::failure;
    }

    const SimulatedClock clock(request.at);
    PopoverViewModel panel(model, clock, nullptr, {});
    PanelActions actions(model, PanelCallbacks{}, clock, PanelActions::Services{});
    const QVariantMap properties{{QStringLiteral("panel"), QVariant::fromValue<QObject*>(&panel)},
                                 {QStringLiteral("actions"), QVariant::fromValue<QObject*>(&actions)}};

    ViewSnapshot snapshot;
    PanelViews::setUpEngine(snapshot.engine());
    QQmlComponent component(&snapshot.engine(), PanelViews::popoverViewSource(),
                            QQmlComponent::PreferSynchronous);
    const std::unique_ptr<QObject> measured(component.createWithInitialProperties(properties));
    const auto* item = qobject_cast<const QQuickItem*>(measured.get());
    if (!item) {
        Output::error(QStringLiteral("wendrel: cannot make the panel view: ") + component.errorString());
        return CommandExit::failure;
    }

    SnapshotRequest shot;
    shot.source = PanelViews::popoverViewSource();
    shot.size = QSizeF(panelWidth, std::ceil(item->implicitHeight()));
    shot.scale = request.scale;
    shot.scheme = request.dark ? Theme::Scheme::Dark : Theme::Scheme::Light;
    shot.properties = properties;
    const ViewSnapshot::Result result = snapshot.render(shot);
    if (!result.error.isEmpty()) {
        Output::error(QStringLiteral("wendrel: ") + result.error);
        return CommandExit::failure;
    }
    return Output::png(result.image, request.out) ? CommandExit::ok : CommandExit::failure;
}
