#include "alerts/AlertEffect.h"
#include "alerts/AlertEffectAnimation.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"
#include "common/Clock.h"
#include "common/Colors.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace {

constexpr int defaultWidth = 1920;
constexpr int defaultHeight = 1080;
constexpr int largestSide = 16384;
constexpr double warningLead = 120;

struct RenderRequest {
    bool all = false;
    std::optional<AlertEffect> effect;
    QString out;
    QSize size{defaultWidth, defaultHeight};
    std::optional<double> progress;
    std::optional<double> secondsLeft;
    std::optional<double> lead;
    bool critical = false;
    std::optional<double> t;
    std::optional<QColor> color;
    double intensity = 1.0;
};

std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<QSize> parseSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width < 1 || height < 1 || width > largestSide || height > largestSide) {
        return std::nullopt;
    }
    return QSize(width, height);
}

std::optional<QColor> parseColor(const QString& text) {
    if (text == QLatin1String("orange")) {
        return SystemColors::orange();
    }
    if (text == QLatin1String("red")) {
        return SystemColors::red();
    }
    if (text == QLatin1String("yellow")) {
        return SystemColors::yellow();
    }
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (hex.match(text).hasMatch()) {
        return QColor::fromString(text);
    }
    return std::nullopt;
}

// A number option and the values it accepts, with where its value goes.
struct NumberOption {
    QString name;
    double low;
    double high;
    QString expected; // the accepted values in words, for the message
    std::optional<double>* into;
};

// Reads `number` when given, refusing what is not a number from its low to its high.
std::optional<UsageError> readNumber(const CommandArguments& arguments, const NumberOption& number) {
    const auto text = arguments.value(number.name);
    if (!text) {
        return std::nullopt;
    }
    const auto parsed = parseNumber(*text);
    if (!parsed || *parsed < number.low || *parsed > number.high) {
        return UsageError::badValue(QStringLiteral("--") + number.name, *text, number.expected);
    }
    *number.into = parsed;
    return std::nullopt;
}

ParsedOptions<RenderRequest> parse(const CommandArguments& arguments) {
    RenderRequest request;
    request.all = arguments.isSet(QStringLiteral("all"));
    request.critical = arguments.isSet(QStringLiteral("critical"));
    request.out = arguments.value(QStringLiteral("out")).value_or(QString());
    if (!arguments.positional().isEmpty()) {
        const QString& name = arguments.positional().constFirst();
        request.effect = AlertEffects::fromId(name);
        if (!request.effect) {
            return UsageError::badValue(QStringLiteral("EFFECT"), name,
                                        QStringLiteral("a built-in effect (see 'wendrel effects')"));
        }
    }
    if (const auto text = arguments.value(QStringLiteral("size"))) {
        const auto size = parseSize(*text);
        if (!size) {
            return UsageError::badValue(QStringLiteral("--size"), *text,
                                        QStringLiteral("a size (use WxH, 1 to %1 each)").arg(largestSide));
        }
        request.size = *size;
    }
    if (const auto text = arguments.value(QStringLiteral("color"))) {
        request.color = parseColor(*text);
        if (!request.color) {
            return UsageError::badValue(QStringLiteral("--color"), *text,
                                        QStringLiteral("a colour (use orange, red, yellow or #RRGGBB)"));
        }
    }
    const QString fraction = QStringLiteral("a number from 0 to 1");
    std::optional<double> intensity;
    for (const NumberOption& number : {
             NumberOption{QStringLiteral("progress"), 0, 1, fraction, &request.progress},
             NumberOption{QStringLiteral("seconds-left"), -1e9, 1e9, QStringLiteral("a number of seconds"),
                          &request.secondsLeft},
             NumberOption{QStringLiteral("lead"), 0, 1e9, QStringLiteral("a number of seconds, 0 or more"),
                          &request.lead},
             NumberOption{QStringLiteral("t"), -1e12, 1e12, QStringLiteral("a number of seconds since 2001"),
                          &request.t},
             NumberOption{QStringLiteral("intensity"), 0, 1, fraction, &intensity},
         }) {
        if (auto error = readNumber(arguments, number)) {
            return *error;
        }
    }
    request.intensity = intensity.value_or(1.0);

    if (!arguments.isSet(QStringLiteral("out"))) {
        return UsageError::missingOption(QStringLiteral("--out"));
    }
    if (request.out.isEmpty()) {
        return UsageError::badValue(QStringLiteral("--out"), request.out,
                                    QStringLiteral("a file or folder name"));
    }
    if (request.all) {
        if (request.effect) {
            return UsageError::cannotCombine(QStringLiteral("--all"), arguments.positional().constFirst());
        }
        for (const QString& option :
             {QStringLiteral("progress"), QStringLiteral("seconds-left"), QStringLiteral("lead"),
              QStringLiteral("critical"), QStringLiteral("color")}) {
            if (arguments.isSet(option)) {
                return UsageError::cannotCombine(QStringLiteral("--all"), QStringLiteral("--") + option);
            }
        }
        return request;
    }
    if (!request.effect) {
        return UsageError::missingArgument(QStringLiteral("EFFECT (or use --all)"));
    }
    if (request.progress && (request.secondsLeft || request.lead)) {
        return UsageError::cannotCombine(QStringLiteral("--progress"), request.secondsLeft
                                                                           ? QStringLiteral("--seconds-left")
                                                                           : QStringLiteral("--lead"));
    }
    if (request.lead && !request.secondsLeft) {
        return UsageError::missingOption(QStringLiteral("--seconds-left"), QStringLiteral("--lead"));
    }
    return request;
}

QImage renderFrame(const AlertEffectAnimation& animation, QSize size, Instant at) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    animation.drawFrame(painter, QSizeF(size), at);
    return image;
}

// The instant to draw at and the animation: a target placed so that progress comes out as asked.
int renderOne(const RenderRequest& request, Instant at) {
    AlertEffectAnimation animation;
    animation.effect = *request.effect;
    animation.critical = request.critical;
    animation.color = request.color.value_or(request.critical ? SystemColors::red() : SystemColors::orange());
    animation.intensity = request.intensity;
    if (request.secondsLeft) {
        animation.lead = request.lead.value_or(warningLead);
        animation.target = at + *request.secondsLeft;
    } else {
        // Progress p over a lead of L seconds is reached L·(1 − p) seconds before the target.
        animation.lead = warningLead;
        animation.target = at + warningLead * (1 - request.progress.value_or(0.5));
    }
    return Output::png(renderFrame(animation, request.size, at), request.out) ? CommandExit::ok
                                                                              : CommandExit::failure;
}

int renderAll(const RenderRequest& request, Instant at) {
    if (!QDir().mkpath(request.out)) {
        Output::error(QStringLiteral("wendrel: cannot create the folder \"%1\"").arg(request.out));
        return CommandExit::failure;
    }
    const QDir folder(request.out);
    for (const AlertEffect effect : AlertEffects::concrete()) {
        for (const bool critical : {false, true}) {
            AlertEffectAnimation animation;
            animation.effect = effect;
            animation.critical = critical;
            animation.color = critical ? SystemColors::red() : SystemColors::orange();
            animation.intensity = request.intensity;
            animation.lead = warningLead;
            animation.target = at + warningLead / 2; // progress 0.5 in the warning
            const QString name =
                QStringLiteral("%1-%2.png").arg(AlertEffects::id(effect), critical ? "critical" : "warning");
            const QString path = folder.filePath(name);
            if (!Output::png(renderFrame(animation, request.size, at), path)) {
                return CommandExit::failure;
            }
            Output::line(path);
        }
    }
    return CommandExit::ok;
}

int runRender(const RenderRequest& request) {
    const Instant at = request.t ? Instant::fromSecondsSince2001(*request.t) : SystemClock().now();
    return request.all ? renderAll(request, at) : renderOne(request, at);
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("render"),
    .usage = QStringLiteral(
        "render EFFECT --out FILE.png [--size WxH] [--progress P | --seconds-left S [--lead L]] "
        "[--critical] [--t T] [--color orange|red|yellow|#RRGGBB] [--intensity I] | "
        "render --all --out DIR [--size WxH] [--t T] [--intensity I]"),
    .summary = QStringLiteral(
        "Draws one frame of a built-in effect to a PNG on a transparent canvas (default 1920x1080, "
        "progress 0.5, orange or red with --critical, t now in seconds since 2001); --all writes "
        "every effect in warning at progress 0.5 and in critical."),
    .options =
        {
            CommandOption{QStringLiteral("out"), QStringLiteral("FILE"),
                          QStringLiteral("The PNG file to write, or with --all the folder.")},
            CommandOption{QStringLiteral("all"), QString(),
                          QStringLiteral("Draws every effect, in warning and in critical.")},
            CommandOption{QStringLiteral("size"), QStringLiteral("WxH"),
                          QStringLiteral("The canvas in pixels (default 1920x1080).")},
            CommandOption{QStringLiteral("progress"), QStringLiteral("P"),
                          QStringLiteral("How far the warning has come, 0 to 1 (default 0.5).")},
            CommandOption{QStringLiteral("seconds-left"), QStringLiteral("S"),
                          QStringLiteral("Seconds until the meeting, instead of --progress.")},
            CommandOption{
                QStringLiteral("lead"), QStringLiteral("L"),
                QStringLiteral("With --seconds-left: the warning's length in seconds (default 120).")},
            CommandOption{QStringLiteral("critical"), QString(), QStringLiteral("Draws the critical alert.")},
            CommandOption{QStringLiteral("t"), QStringLiteral("T"),
                          QStringLiteral("The moment to draw, in seconds since 2001 (default now).")},
            CommandOption{QStringLiteral("color"), QStringLiteral("COLOR"),
                          QStringLiteral("orange, red, yellow or #RRGGBB.")},
            CommandOption{QStringLiteral("intensity"), QStringLiteral("I"),
                          QStringLiteral("From 0 to 1 (default 1).")},
        },
    .arguments = {CommandArgument{.name = QStringLiteral("EFFECT"),
                                  .description =
                                      QStringLiteral("A built-in effect's identifier (see 'wendrel "
                                                     "effects')."),
                                  .required = false}},
    .application = CommandApplication::guiOffscreenWithoutDisplay,
    .prepare = CommandLine::parseThenRun(parse, runRender),
}};

} // namespace
