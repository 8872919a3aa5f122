#include "app/Application.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"
#include "common/BoundedFile.h"
#include "customeffects/CustomEffect.h"
#include "customeffects/CustomEffectStore.h"
#include "overlay/ui/EffectHostProcess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <optional>

namespace {

constexpr double defaultSeconds = 8.0;
constexpr double warningLead = 120.0;

struct CheckOptions {
    QString path;
    double seconds = defaultSeconds;
    bool critical = false;
};

ParsedOptions<CheckOptions> parse(const CommandArguments& arguments) {
    CheckOptions options;
    options.path = arguments.positional().constFirst();
    options.critical = arguments.isSet(QStringLiteral("critical"));
    if (const auto text = arguments.value(QStringLiteral("seconds"))) {
        bool ok = false;
        options.seconds = text->toDouble(&ok);
        if (!ok || !(options.seconds > 0.0) || options.seconds > 3600.0) {
            return UsageError::badValue(QStringLiteral("--seconds"), *text,
                                        QStringLiteral("a number of seconds above 0, at most 3600"));
        }
    }
    return options;
}

// The alert state an effect sees two minutes before a meeting, or at its start.
CustomEffectState checkState(bool critical) {
    const Instant now = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    if (critical) {
        return CustomEffectState{true, now, warningLead, QColor(255, 59, 48), 1.0};
    }
    return CustomEffectState{false, now + warningLead, warningLead, QColor(255, 149, 0), 1.0};
}

int runEffectCheck(const CheckOptions& options) {
    const BoundedFile::Contents contents = BoundedFile::read(options.path, CustomEffect::maximumSourceBytes);
    if (!contents.bytes) {
        Output::error(QStringLiteral("wendrel: cannot read %1: %2").arg(options.path, contents.problem));
        return CommandExit::failure;
    }
    const CustomEffect effect = CustomEffect::fromSource(QFileInfo(options.path).completeBaseName(),
                                                         QString::fromUtf8(*contents.bytes));

    // A failing script's message is kept in the effects store, as in the tray program.
    Application app(ApplicationParts::desktop());

    QEventLoop loop;
    std::optional<QString> failure;
    // Run by the effects process like an overlay, but never put on the screen.
    EffectHostProcess host;
    QObject::connect(&host, &EffectHostProcess::ready, &loop,
                     [&] { app.customEffects().clearLastError(effect.id); });
    QObject::connect(&host, &EffectHostProcess::failed, &loop, [&](const QString& message) {
        failure = message;
        app.customEffects().setLastError(effect.id, message);
        loop.quit();
    });
    host.show(EffectHostMessages::Show{effect, checkState(options.critical), {}, QSize(1280, 720)});

    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    // Runs for the whole time asked for, and longer only while the effect has neither started nor
    // failed: the start watchdog decides that within a few seconds.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (static_cast<double>(elapsed.elapsed()) >= options.seconds * 1000.0 && host.isReady()) {
            loop.quit();
        }
    });
    poll.start(100);
    loop.exec();
    host.hide();

    if (failure) {
        Output::line(*failure);
        return CommandExit::failure;
    }
    Output::line(QStringLiteral("ready"));
    return CommandExit::ok;
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("effect-check"),
    .usage = QStringLiteral("effect-check FILE.js [--seconds N] [--critical]"),
    .summary =
        QStringLiteral("Runs a custom effect script offscreen for N seconds (default 8) as a warning, or "
                       "as a critical alert, and prints \"ready\" or why it failed."),
    .options = {CommandOption{
                    QStringLiteral("seconds"), QStringLiteral("N"),
                    QStringLiteral("How long to run the script, in seconds (default 8, at most 3600).")},
                CommandOption{QStringLiteral("critical"), QString(),
                              QStringLiteral("Runs it with the state of a critical alert, in red.")}},
    .arguments = {CommandArgument{QStringLiteral("FILE"), QStringLiteral("The effect script to run.")}},
    .application = CommandApplication::guiOffscreenWithoutDisplay,
    .prepare = CommandLine::parseThenRun(parse, runEffectCheck),
}};

} // namespace
