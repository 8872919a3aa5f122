#include "alerts/AlertEffect.h"
#include "alerts/AlertEffectAnimation.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "common/Clock.h"
#include "common/Colors.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <variant>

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

struct ParseError {
    QString message;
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

// Parses the arguments; returns the request or the message of a usage error.
std::variant<RenderRequest, ParseError> parse(const QStringList& arguments) {
    RenderRequest request;
    const auto fail = [](const QString& message) { return ParseError{message}; };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                return std::nullopt;
            }
            return arguments.at(++i);
        };
        const auto number = [&](const QString& option, double low, double high,
                                std::optional<double>& into) -> std::optional<ParseError> {
            const auto text = value();
            if (!text) {
                return fail(QStringLiteral("%1 needs a value").arg(option));
            }
            const auto parsed = parseNumber(*text);
            if (!parsed || *parsed < low || *parsed > high) {
                return fail(QStringLiteral("bad value \"%1\" for %2").arg(*text, option));
            }
            into = parsed;
            return std::nullopt;
        };
        std::optional<ParseError> error;
        if (argument == QLatin1String("--all")) {
            request.all = true;
        } else if (argument == QLatin1String("--critical")) {
            request.critical = true;
        } else if (argument == QLatin1String("--out")) {
            const auto text = value();
            if (!text || text->isEmpty()) {
                return fail(QStringLiteral("--out needs a value"));
            }
            request.out = *text;
        } else if (argument == QLatin1String("--size")) {
            const auto text = value();
            if (!text) {
                return fail(QStringLiteral("--size needs a value"));
            }
            const auto size = parseSize(*text);
            if (!size) {
                return fail(QStringLiteral("bad value \"%1\" for --size (expected WxH, 1 to %2 each)")
                                .arg(*text)
                                .arg(largestSide));
            }
            request.size = *size;
        } else if (argument == QLatin1String("--color")) {
            const auto text = value();
            if (!text) {
                return fail(QStringLiteral("--color needs a value"));
            }
            request.color = parseColor(*text);
            if (!request.color) {
                return fail(
                    QStringLiteral("bad value \"%1\" for --color (expected orange, red, yellow or #RRGGBB)")
                        .arg(*text));
            }
        } else if (argument == QLatin1String("--progress")) {
            error = number(argument, 0, 1, request.progress);
        } else if (argument == QLatin1String("--seconds-left")) {
            error = number(argument, -1e9, 1e9, request.secondsLeft);
        } else if (argument == QLatin1String("--lead")) {
            error = number(argument, 0, 1e9, request.lead);
        } else if (argument == QLatin1String("--t")) {
            error = number(argument, -1e12, 1e12, request.t);
        } else if (argument == QLatin1String("--intensity")) {
            std::optional<double> intensity;
            error = number(argument, 0, 1, intensity);
            request.intensity = intensity.value_or(1.0);
        } else if (argument.startsWith(QLatin1String("--"))) {
            return fail(QStringLiteral("unknown option \"%1\"").arg(argument));
        } else if (!request.effect) {
            request.effect = AlertEffects::fromId(argument);
            if (!request.effect) {
                return fail(QStringLiteral("unknown effect \"%1\"").arg(argument));
            }
        } else {
            return fail(QStringLiteral("unexpected argument \"%1\"").arg(argument));
        }
        if (error) {
            return *error;
        }
    }

    if (request.out.isEmpty()) {
        return fail(QStringLiteral("--out is required"));
    }
    if (request.all) {
        if (request.effect) {
            return fail(QStringLiteral("--all takes no effect name"));
        }
        if (request.progress || request.secondsLeft || request.lead || request.critical || request.color) {
            return fail(QStringLiteral("--all takes only --out, --size, --t and --intensity"));
        }
        return request;
    }
    if (!request.effect) {
        return fail(QStringLiteral("name an effect or use --all"));
    }
    if (request.progress && (request.secondsLeft || request.lead)) {
        return fail(QStringLiteral("--progress cannot be combined with --seconds-left or --lead"));
    }
    if (request.lead && !request.secondsLeft) {
        return fail(QStringLiteral("--lead needs --seconds-left"));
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

bool save(const QImage& image, const QString& path) {
    if (!image.save(path, "PNG")) {
        Output::error(QStringLiteral("wendrel: cannot write \"%1\"").arg(path));
        return false;
    }
    return true;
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
    return save(renderFrame(animation, request.size, at), request.out) ? CommandExit::ok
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
            if (!save(renderFrame(animation, request.size, at), path)) {
                return CommandExit::failure;
            }
            Output::line(path);
        }
    }
    return CommandExit::ok;
}

int runRender(const QStringList& arguments) {
    const auto parsed = parse(arguments);
    if (const auto* error = std::get_if<ParseError>(&parsed)) {
        return Output::usageError(error->message);
    }
    const auto& request = std::get<RenderRequest>(parsed);
    const Instant at = request.t ? Instant::fromSecondsSince2001(*request.t) : SystemClock().now();
    return request.all ? renderAll(request, at) : renderOne(request, at);
}

const CommandRegistration registration{Command{
    QStringLiteral("render"),
    QStringLiteral("render EFFECT --out FILE.png [--size WxH] [--progress P | --seconds-left S [--lead L]] "
                   "[--critical] [--t T] [--color orange|red|yellow|#RRGGBB] [--intensity I] | "
                   "render --all --out DIR [--size WxH] [--t T] [--intensity I]"),
    QStringLiteral(
        "Draws one frame of a built-in effect to a PNG on a transparent canvas (default 1920x1080, "
        "progress 0.5, orange or red with --critical, t now in seconds since 2001); --all writes "
        "every effect in warning at progress 0.5 and in critical."),
    runRender}};

} // namespace
