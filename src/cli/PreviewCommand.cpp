#include "alerts/AlertEffect.h"
#include "app/Application.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/EffectSelection.h"
#include "overlay/ui/ScreenOverlay.h"

#include <QEventLoop>
#include <QRandomGenerator>
#include <optional>

namespace {

struct PreviewOptions {
    // A built-in id, "random" or "custom:" and an id.
    QString effect;
    // Nothing to show it on: the work only says so.
    bool withoutDisplay = false;
};

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

ParsedOptions<PreviewOptions> parse(const CommandArguments& arguments) {
    const QString text = arguments.positional().constFirst();
    const bool custom = text.startsWith(QLatin1String(EffectSelection::customPrefix)) &&
                        text.size() > qsizetype(qstrlen(EffectSelection::customPrefix));
    if (!custom && !AlertEffects::fromId(text)) {
        return UsageError::badValue(QStringLiteral("EFFECT"), text,
                                    QStringLiteral("a built-in effect (see 'wendrel effects'), random or "
                                                   "custom:ID"));
    }
    PreviewOptions options{text, !hasDisplay()};
    // The overlay is an X11 window: under Wayland it runs through XWayland. Runs before the application
    // object exists, which is when the platform is chosen.
    if (options.withoutDisplay) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    return options;
}

// What the text names: "random" draws from the pool as the settings' preview does.
std::optional<EffectChoice> choiceFor(const QString& text, const EffectSelection& selection,
                                      const CustomEffectStore& store) {
    if (text == QLatin1String(EffectSelection::randomId)) {
        const QList<EffectChoice> pool = selection.pool();
        return pool.at(QRandomGenerator::global()->bounded(pool.size()));
    }
    if (text.startsWith(QLatin1String(EffectSelection::customPrefix))) {
        const auto effect = store.effect(text.mid(qstrlen(EffectSelection::customPrefix)));
        return effect ? std::optional(EffectChoice::custom(*effect)) : std::nullopt;
    }
    return EffectChoice::native(*AlertEffects::fromId(text));
}

int runPreview(const PreviewOptions& options) {
    if (options.withoutDisplay) {
        Output::error(QStringLiteral("wendrel: no display to show the preview on (DISPLAY is not set)"));
        return CommandExit::failure;
    }
    Application app(ApplicationParts::desktop());
    const EffectSelection selection(app.settings(), app.customEffects());
    const std::optional<EffectChoice> choice = choiceFor(options.effect, selection, app.customEffects());
    if (!choice) {
        Output::error(QStringLiteral("wendrel: no custom effect '%1' in %2")
                          .arg(options.effect.mid(qstrlen(EffectSelection::customPrefix)),
                               app.customEffects().directory()));
        return CommandExit::failure;
    }

    ScreenOverlay tint(app.settings(), app.services(), app.clock(), app.timers(), app.customEffects());
    QEventLoop loop;
    std::optional<QString> failure;
    tint.preview(
        *choice, [&](const QString& message) { failure = message; }, [&] { loop.quit(); });
    loop.exec();
    if (failure) {
        Output::line(*failure);
        return CommandExit::failure;
    }
    return CommandExit::ok;
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("preview"),
    .usage = QStringLiteral("preview EFFECT"),
    .summary =
        QStringLiteral("Shows an effect on every screen as an alert would: four seconds of the warning "
                       "in orange, three of the critical alert in red; prints why a custom effect "
                       "failed."),
    .arguments = {CommandArgument{
        .name = QStringLiteral("EFFECT"),
        .description = QStringLiteral("A built-in effect's identifier (see 'wendrel effects'), random, or "
                                      "custom: followed by a custom effect's identifier.")}},
    .application = CommandApplication::gui,
    .prepare = CommandLine::parseThenRun(parse, runPreview),
}};

} // namespace
