#include "app/Application.h"
#include "app/PanelPlaceholder.h"
#include "app/PanelReplay.h"
#include "app/TrayIconImage.h"
#include "calendar/DemoCalendarStore.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "cli/CalendarFeeds.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"
#include "cli/SharedOptions.h"
#include "common/Clock.h"
#include "common/Colors.h"
#include "common/Settings.h"
#include "panel/PopoverModel.h"
#include "platform/linux/QSettingsStore.h"
#include "ui/SemanticPalette.h"
#include "ui/ViewSnapshot.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <cmath>
#include <memory>

namespace {

constexpr double panelWidth = 340;
constexpr double largestScale = 8;

struct SnapshotOptions {
    QString view;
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
                return UsageError::cannotCombine(QStringLiteral("panel"), QStringLiteral("--") + option);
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

std::optional<QVariantMap> panelProperties(const SnapshotOptions& options, Instant at) {
    PanelReplay replay;
    replay.at = at;
    if (options.demo) {
        replay.calendar = [at](Settings&, SystemServices&, const Clock&) {
            return std::make_unique<DemoCalendarStore>(at);
        };
    } else {
        const QSettingsStore user;
        replay.calendarSources = options.sources.isEmpty() ? user.calendarSources() : options.sources;
        replay.calendarUserAddresses = user.calendarUserAddresses();
        if (replay.calendarSources.isEmpty()) {
            Output::error(
                QStringLiteral("wendrel: no calendar to read; give --calendar SOURCE, list sources in "
                               "the setting calendarSources, or try --demo"));
            return std::nullopt;
        }
        replay.calendar = [](Settings& settings, SystemServices&, const Clock&) {
            return std::make_unique<IcsCalendarStore>(settings,
                                                      [](const QString& line) { Output::error(line); });
        };
        replay.prepare = CalendarFeeds::open;
    }
    QVariantMap properties;
    if (!replay.run(
            [&properties](const PopoverModel& model) { properties = PanelPlaceholder::properties(model); })) {
        return std::nullopt;
    }
    return properties;
}

// The panel's content as the tray program shows it at the moment asked for, 340 points wide and as high
// as the content.
int snapshotPanel(const SnapshotOptions& options) {
    // Whole seconds, as the tray program's tick sees them.
    const Instant at = options.at.value_or(
        Instant::fromSecondsSince1970(std::floor(SystemClock().now().secondsSince1970())));
    const std::optional<QVariantMap> properties = panelProperties(options, at);
    if (!properties) {
        return CommandExit::failure;
    }

    ViewSnapshot snapshot;
    QQmlComponent component(&snapshot.engine(), PanelPlaceholder::source(), QQmlComponent::PreferSynchronous);
    const std::unique_ptr<QObject> measured(component.createWithInitialProperties(*properties));
    const auto* item = qobject_cast<const QQuickItem*>(measured.get());
    if (!item) {
        Output::error(QStringLiteral("wendrel: cannot make the panel view: ") + component.errorString());
        return CommandExit::failure;
    }
    const QSizeF size(panelWidth, std::ceil(item->implicitHeight()));

    SnapshotRequest request;
    request.source = PanelPlaceholder::source();
    request.size = size;
    request.scale = options.scale;
    request.scheme = options.dark ? Theme::Scheme::Dark : Theme::Scheme::Light;
    request.properties = *properties;
    const ViewSnapshot::Result result = snapshot.render(request);
    if (!result.error.isEmpty()) {
        Output::error(QStringLiteral("wendrel: ") + result.error);
        return CommandExit::failure;
    }
    return Output::png(result.image, options.out) ? CommandExit::ok : CommandExit::failure;
}

int runSnapshot(const SnapshotOptions& options) {
    ViewSnapshot::useSoftwareRenderer();
    return options.view == QLatin1String("beacon") ? snapshotBeacon(options) : snapshotPanel(options);
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("snapshot"),
    .usage = QStringLiteral("snapshot beacon|panel --out FILE.png [--theme light|dark] [--scale N] "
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
            CommandOption{QStringLiteral("demo"), QString(),
                          QStringLiteral("panel: reads the built-in demo calendar placed around TIME.")},
            SharedOptions::calendar(),
            SharedOptions::at(),
        },
    .arguments = {CommandArgument{.name = QStringLiteral("VIEW"),
                                  .description = QStringLiteral("The view to render."),
                                  .required = true,
                                  .choices = {QStringLiteral("beacon"), QStringLiteral("panel")}}},
    .application = CommandApplication::guiOffscreenWithoutDisplay,
    .prepare = CommandLine::parseThenRun(parse, runSnapshot),
}};

} // namespace
