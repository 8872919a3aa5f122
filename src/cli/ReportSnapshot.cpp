#include "cli/ReportSnapshot.h"

#include "app/Application.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "common/Clock.h"
#include "punctuality/TimelinessTracker.h"
#include "punctuality/ui/ShareCardRenderer.h"

namespace {

// The panel's width, in points.
constexpr double panelWidth = 340;

} // namespace

std::optional<UsageError> ReportSnapshot::checkArguments(const CommandArguments& arguments,
                                                         const QString& period) {
    if (period.isEmpty()) {
        return UsageError::missingArgument(QStringLiteral("STATE (day or week)"));
    }
    if (period != QLatin1String("day") && period != QLatin1String("week")) {
        return UsageError::badValue(QStringLiteral("STATE"), period, QStringLiteral("day or week"));
    }
    for (const QString& option : {QStringLiteral("demo"), QStringLiteral("calendar")}) {
        if (arguments.isSet(option)) {
            return UsageError::cannotCombine(QStringLiteral("report"), QStringLiteral("--") + option);
        }
    }
    return std::nullopt;
}

int ReportSnapshot::run(const QString& period, std::optional<Instant> at, bool dark, double scale,
                        const QString& out) {
    Application app(ApplicationParts::desktop());
    const Instant now = at.value_or(SystemClock().now());
    const PunctualityReport report = app.tracker().report(
        period == QLatin1String("week") ? ReportPeriod::week : ReportPeriod::day, now, false);
    const ShareCardRenderer::Result result = ShareCardRenderer::renderReportView(
        report, now, dark ? Theme::Scheme::Dark : Theme::Scheme::Light, panelWidth, scale);
    if (result.image.isNull()) {
        Output::error(QStringLiteral("wendrel: cannot draw the report card: ") + result.error);
        return CommandExit::failure;
    }
    return Output::png(result.image, out) ? CommandExit::ok : CommandExit::failure;
}
