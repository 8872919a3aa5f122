#include "cli/SnapshotViews.h"

#include "app/Application.h"
#include "app/PanelReplay.h"
#include "calendar/DemoCalendarStore.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "cli/CalendarFeeds.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "common/Clock.h"
#include "common/SimulatedClock.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/CustomEffectsModel.h"
#include "customeffects/ui/EditorSnapshot.h"
#include "onboarding/ui/OnboardingSnapshot.h"
#include "panel/PanelModel.h"
#include "panel/ui/PanelSnapshot.h"
#include "panel/ui/SettingsSnapshot.h"
#include "platform/linux/QSettingsStore.h"
#include "punctuality/TimelinessTracker.h"
#include "punctuality/ui/ShareCardRenderer.h"

#include <QTemporaryDir>
#include <memory>

namespace {

// The panel's width, in points.
constexpr double panelWidth = 340;

int write(const ViewSnapshot::Result& result, const QString& out) {
    if (!result.error.isEmpty()) {
        Output::error(QStringLiteral("wendrel: ") + result.error);
        return CommandExit::failure;
    }
    return Output::png(result.image, out) ? CommandExit::ok : CommandExit::failure;
}

// Runs the tray program's controller over the minute before `at` and copies its panel model into
// `model`; false when it could not run.
bool replay(Instant at, bool demo, const QStringList& sources, PanelModel& model) {
    PanelReplay replay;
    replay.at = at;
    if (demo) {
        replay.calendar = [at](Settings&, SystemServices&, const Clock&) {
            return std::make_unique<DemoCalendarStore>(at);
        };
    } else {
        const QSettingsStore user;
        replay.calendarSources = sources.isEmpty() ? user.calendarSources() : sources;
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
    return replay.run([&model](const PanelModel& shown) {
        model.setHasAccess(shown.hasAccess());
        model.setAccessibilityTrusted(shown.accessibilityTrusted());
        model.setUpcoming(shown.upcoming());
        model.setReport(shown.report());
        model.setMeeting(shown.meeting());
        model.setLevel(shown.level());
    });
}

} // namespace

namespace SnapshotViews {

int panel(const Picture& picture, Instant at, bool demo, const QStringList& sources) {
    PanelModel model;
    if (!replay(at, demo, sources, model)) {
        return CommandExit::failure;
    }
    const SimulatedClock clock(at);
    return write(PanelSnapshot::render(model, clock, picture.dark, picture.scale), picture.out);
}

std::optional<UsageError> checkOnboardingState(const QString& state) {
    if (state.isEmpty()) {
        return UsageError::missingArgument(QStringLiteral("STATE"));
    }
    if (!OnboardingSnapshot::states().contains(state)) {
        return UsageError::badValue(QStringLiteral("STATE"), state,
                                    alternatives(OnboardingSnapshot::states()));
    }
    return std::nullopt;
}

int onboarding(const Picture& picture, const QString& state) {
    QString error;
    const QImage image = OnboardingSnapshot::render(state, picture.dark, picture.scale, &error);
    return write({image, error}, picture.out);
}

int editor(const Picture& picture, bool demo) {
    if (!demo) {
        Application app(ApplicationParts::desktop());
        CustomEffectsModel model(app.customEffects(), app.settings(), app.services(), {});
        return write(EditorSnapshot::render(model, picture.dark, picture.scale), picture.out);
    }
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        Output::error(QStringLiteral("wendrel: cannot make a folder for the demo: ") + folder.errorString());
        return CommandExit::failure;
    }
    Application app(ApplicationParts::demo(folder.path(), Instant()));
    app.customEffects().installExamplesIfNeeded(app.settings());
    CustomEffectsModel model(app.customEffects(), app.settings(), app.services(),
                             EditorSnapshot::failingPreview());
    EditorSnapshot::stageDemo(model);
    return write(EditorSnapshot::render(model, picture.dark, picture.scale), picture.out);
}

std::optional<UsageError> checkSettingsState(const QString& state) {
    if (!state.isEmpty() && state != QLatin1String("calendars")) {
        return UsageError::badValue(QStringLiteral("STATE"), state, QStringLiteral("calendars or nothing"));
    }
    return std::nullopt;
}

int settings(const Picture& picture, const QString& state) {
    return write(SettingsSnapshot::render(state == QLatin1String("calendars"), picture.dark, picture.scale),
                 picture.out);
}

std::optional<UsageError> checkReportPeriod(const QString& period) {
    if (period.isEmpty()) {
        return UsageError::missingArgument(QStringLiteral("STATE (day or week)"));
    }
    if (period != QLatin1String("day") && period != QLatin1String("week")) {
        return UsageError::badValue(QStringLiteral("STATE"), period, QStringLiteral("day or week"));
    }
    return std::nullopt;
}

int report(const Picture& picture, const QString& period, std::optional<Instant> at) {
    Application app(ApplicationParts::desktop());
    const Instant now = at.value_or(SystemClock().now());
    const PunctualityReport report = app.tracker().report(
        period == QLatin1String("week") ? ReportPeriod::week : ReportPeriod::day, now, false);
    const ShareCardRenderer::Result result = ShareCardRenderer::renderReportView(
        report, now, picture.dark ? Theme::Scheme::Dark : Theme::Scheme::Light, panelWidth, picture.scale);
    if (result.image.isNull()) {
        Output::error(QStringLiteral("wendrel: cannot draw the report card: ") + result.error);
        return CommandExit::failure;
    }
    return Output::png(result.image, picture.out) ? CommandExit::ok : CommandExit::failure;
}

} // namespace SnapshotViews
