#include "app/Application.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"
#include "cli/SharedOptions.h"
#include "cli/SnapshotViews.h"
#include "common/Clock.h"
#include "common/Colors.h"
#include "common/Settings.h"
#include "tray/TrayIconImage.h"
#include "ui/SemanticPalette.h"
#include "ui/ViewSnapshot.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>

namespace {

constexpr double largestScale = 8;

struct SnapshotOptions {
    QString view;
    // The view's state, for views that have several (onboarding).
    QString state;
    QString out;
    bool demo = false;
    QStringList sources;
    std::optional<Instant> at;
    bool dark = false;
    double scale = 1;
    std::optional<QColor> color;
    std::optional<double> angle;
};

std::optional<double> number(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

ParsedOptions<SnapshotOptions> parse(const CommandArguments& arguments) {
    SnapshotOptions options;
    options.view = arguments.positional().value(0);
    options.state = arguments.positional().value(1);
    if (options.view == QLatin1String("onboarding")) {
        if (auto error = SnapshotViews::checkOnboardingState(options.state)) {
            return *error;
        }
        for (const QString& option :
             {QStringLiteral("demo"), QStringLiteral("calendar"), QStringLiteral("at")}) {
            if (arguments.isSet(option)) {
                return UsageError::cannotCombine(QStringLiteral("onboarding"), QStringLiteral("--") + option);
            }
        }
    } else if (options.view == QLatin1String("report")) {
        if (auto error = SnapshotViews::checkReportPeriod(options.state)) {
            return *error;
        }
        for (const QString& option : {QStringLiteral("demo"), QStringLiteral("calendar")}) {
            if (arguments.isSet(option)) {
                return UsageError::cannotCombine(QStringLiteral("report"), QStringLiteral("--") + option);
            }
        }
    } else if (options.view == QLatin1String("panel-settings")) {
        if (auto error = SnapshotViews::checkSettingsState(options.state)) {
            return *error;
        }
        for (const QString& option :
             {QStringLiteral("demo"), QStringLiteral("calendar"), QStringLiteral("at")}) {
            if (arguments.isSet(option)) {
                return UsageError::cannotCombine(QStringLiteral("panel-settings"),
                                                 QStringLiteral("--") + option);
            }
        }
    } else if (!options.state.isEmpty()) {
        return UsageError::unexpectedArgument(options.state);
    }
    options.demo = arguments.isSet(QStringLiteral("demo"));
    if (auto error = SharedOptions::readCalendars(arguments, options.sources)) {
        return *error;
    }
    if (auto error = SharedOptions::readAt(arguments, options.at)) {
        return *error;
    }
    if (const auto theme = arguments.value(QStringLiteral("theme"))) {
        if (*theme != QLatin1String("light") && *theme != QLatin1String("dark")) {
            return UsageError::badValue(QStringLiteral("--theme"), *theme, QStringLiteral("light or dark"));
        }
        options.dark = *theme == QLatin1String("dark");
    }
    if (const auto text = arguments.value(QStringLiteral("scale"))) {
        const auto scale = number(*text);
        if (!scale || *scale <= 0 || *scale > largestScale) {
            return UsageError::badValue(QStringLiteral("--scale"), *text,
                                        QStringLiteral("a number above 0, at most %1").arg(largestScale));
        }
        options.scale = *scale;
    }
    if (const auto text = arguments.value(QStringLiteral("color"))) {
        options.color = SystemColors::byName(*text);
        if (!options.color) {
            QStringList names;
            for (const SystemColors::NamedSystemColor& entry : SystemColors::namedColors) {
                names << QString::fromLatin1(entry.name);
            }
            return UsageError::badValue(QStringLiteral("--color"), *text,
                                        QStringLiteral("a colour (%1)").arg(alternatives(names)));
        }
    }
    if (const auto text = arguments.value(QStringLiteral("angle"))) {
        options.angle = number(*text);
        if (!options.angle || std::abs(*options.angle) > 1e6) {
            return UsageError::badValue(QStringLiteral("--angle"), *text,
                                        QStringLiteral("a number of degrees"));
        }
    }
    if (!arguments.isSet(QStringLiteral("out"))) {
        return UsageError::missingOption(QStringLiteral("--out"));
    }
    options.out = arguments.value(QStringLiteral("out")).value_or(QString());
    if (options.out.isEmpty()) {
        return UsageError::badValue(QStringLiteral("--out"), options.out, QStringLiteral("a file name"));
    }
    if (options.demo && !options.sources.isEmpty()) {
        return UsageError::cannotCombine(QStringLiteral("--demo"), QStringLiteral("--calendar"));
    }
    if (options.view == QLatin1String("beacon")) {
        for (const QString& option :
             {QStringLiteral("demo"), QStringLiteral("calendar"), QStringLiteral("at")}) {
            if (arguments.isSet(option)) {
                return UsageError::cannotCombine(QStringLiteral("beacon"), QStringLiteral("--") + option);
            }
        }
    } else {
        for (const QString& option : {QStringLiteral("color"), QStringLiteral("angle")}) {
            if (arguments.isSet(option)) {
                return UsageError::cannotCombine(options.view, QStringLiteral("--") + option);
            }
        }
    }
    if (options.view == QLatin1String("editor")) {
        for (const QString& option : {QStringLiteral("calendar"), QStringLiteral("at")}) {
            if (arguments.isSet(option)) {
                return UsageError::cannotCombine(QStringLiteral("editor"), QStringLiteral("--") + option);
            }
        }
    }
    if (options.angle && !options.color) {
        return UsageError::missingOption(QStringLiteral("--color"), QStringLiteral("--angle"));
    }
    return options;
}

// The tray icon on the scheme's background: the idle symbol without a colour, else the drawn beacon.
int snapshotBeacon(const SnapshotOptions& options) {
    TrayIconImage icon;
    icon.beaconColor = options.color;
    icon.angle = options.angle;
    icon.dark = options.dark;
    const QImage drawn = icon.render(options.scale);
    QImage image(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(options.scale);
    image.fill(SemanticPalette::forScheme(options.dark).windowBackground);
    QPainter painter(&image);
    painter.drawImage(QPointF(0, 0), drawn);
    painter.end();
    return Output::png(image, options.out) ? CommandExit::ok : CommandExit::failure;
}

int runSnapshot(const SnapshotOptions& options) {
    ViewSnapshot::useSoftwareRenderer();
    const SnapshotViews::Picture picture{options.out, options.dark, options.scale};
    if (options.view == QLatin1String("onboarding")) {
        return SnapshotViews::onboarding(picture, options.state);
    }
    if (options.view == QLatin1String("editor")) {
        return SnapshotViews::editor(picture, options.demo);
    }
    if (options.view == QLatin1String("panel-settings")) {
        return SnapshotViews::settings(picture, options.state);
    }
    if (options.view == QLatin1String("report")) {
        return SnapshotViews::report(picture, options.state, options.at);
    }
    if (options.view == QLatin1String("beacon")) {
        return snapshotBeacon(options);
    }
    // The panel's content as the tray program shows it at the moment asked for; whole seconds, as the
    // tray program's tick sees them.
    const Instant at = options.at.value_or(
        Instant::fromSecondsSince1970(std::floor(SystemClock().now().secondsSince1970())));
    return SnapshotViews::panel(picture, at, options.demo, options.sources);
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("snapshot"),
    .usage = QStringLiteral("snapshot beacon|panel|panel-settings|onboarding|report|editor [STATE] --out "
                            "FILE.png [--theme light|dark] [--scale N] "
                            "[--color NAME [--angle DEG]] [--demo | --calendar SOURCE...] [--at TIME]"),
    .summary = QStringLiteral(
        "Renders a view offscreen as Wendrel shows it: the tray icon (28x20 points with --color, the idle "
        "symbol without) or the panel as it is at TIME over the demo calendar or your calendars. The "
        "picture is the view's size in points times the scale, in pixels; no display is needed."),
    .options =
        {
            CommandOption{QStringLiteral("out"), QStringLiteral("FILE"),
                          QStringLiteral("The PNG file to write.")},
            CommandOption{QStringLiteral("theme"), QStringLiteral("SCHEME"),
                          QStringLiteral("light (the default) or dark.")},
            CommandOption{QStringLiteral("scale"), QStringLiteral("N"),
                          QStringLiteral("Pixels per point, above 0 and at most 8 (default 1).")},
            CommandOption{QStringLiteral("color"), QStringLiteral("NAME"),
                          QStringLiteral("beacon: the alert's colour (orange, red, yellow, ...); without it "
                                         "the idle symbol.")},
            CommandOption{QStringLiteral("angle"), QStringLiteral("DEG"),
                          QStringLiteral("beacon: the lamp's turn in degrees; without it the lamp stands "
                                         "still.")},
            CommandOption{
                QStringLiteral("demo"), QString(),
                QStringLiteral("panel: reads the built-in demo calendar placed around TIME; editor: "
                               "the example effects, the hazard tape with an edit that failed.")},
            SharedOptions::calendar(),
            SharedOptions::at(),
        },
    .arguments = {CommandArgument{.name = QStringLiteral("VIEW"),
                                  .description = QStringLiteral("The view to render."),
                                  .required = true,
                                  .choices = {QStringLiteral("beacon"), QStringLiteral("panel"),
                                              QStringLiteral("onboarding"), QStringLiteral("report"),
                                              QStringLiteral("editor"), QStringLiteral("panel-settings")}},
                  CommandArgument{.name = QStringLiteral("STATE"),
                                  .description = QStringLiteral(
                                      "onboarding: calendar, calendar-declined, accessibility or "
                                      "accessibility-on; report: day or week; panel-settings: calendars."),
                                  .required = false}},
    .application = CommandApplication::guiOffscreenWithoutDisplay,
    .prepare = CommandLine::parseThenRun(parse, runSnapshot),
}};

} // namespace
