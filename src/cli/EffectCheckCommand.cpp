#include "cli/Command.h"
#include "cli/Output.h"
#include "customeffects/CustomEffect.h"
#include "customeffects/ui/CustomEffectView.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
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

std::optional<CheckOptions> parse(const QStringList& arguments, QString& problem) {
    CheckOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--critical")) {
            options.critical = true;
        } else if (argument == QLatin1String("--seconds")) {
            bool ok = false;
            const double seconds = i + 1 < arguments.size() ? arguments.at(i + 1).toDouble(&ok) : 0.0;
            if (!ok || !(seconds > 0.0) || seconds > 3600.0) {
                problem = QStringLiteral("--seconds takes a number of seconds between 0 and 3600");
                return std::nullopt;
            }
            options.seconds = seconds;
            ++i;
        } else if (argument.startsWith(QLatin1String("--")) || !options.path.isEmpty()) {
            problem = QStringLiteral("unexpected argument \"%1\"").arg(argument);
            return std::nullopt;
        } else {
            options.path = argument;
        }
    }
    if (options.path.isEmpty()) {
        problem = QStringLiteral("effect-check needs the script file to run");
        return std::nullopt;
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

int runEffectCheck(const QStringList& arguments) {
    QString problem;
    const auto options = parse(arguments, problem);
    if (!options) {
        return Output::usageError(problem);
    }
    QFile file(options->path);
    if (!file.open(QIODevice::ReadOnly)) {
        Output::error(QStringLiteral("wendrel: cannot read %1: %2").arg(options->path, file.errorString()));
        return CommandExit::failure;
    }
    const CustomEffect effect = CustomEffect::fromSource(QFileInfo(options->path).completeBaseName(),
                                                         QString::fromUtf8(file.readAll()));

    QEventLoop loop;
    std::optional<QString> failure;
    auto view = std::make_unique<CustomEffectView>(effect, checkState(options->critical),
                                                   [&](const QString& message) {
                                                       failure = message;
                                                       loop.quit();
                                                   });
    // Drawn like an overlay, but never put on the screen.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(1280, 720);
    view->show();

    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    // Runs for the whole time asked for, and longer only while the effect has neither started nor
    // failed: the start watchdog decides that within a few seconds.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (static_cast<double>(elapsed.elapsed()) >= options->seconds * 1000.0 && view->isReady()) {
            loop.quit();
        }
    });
    poll.start(100);
    loop.exec();

    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (failure) {
        Output::line(*failure);
        return CommandExit::failure;
    }
    Output::line(QStringLiteral("ready"));
    return CommandExit::ok;
}

const CommandRegistration registration{
    Command{QStringLiteral("effect-check"), QStringLiteral("effect-check FILE.js [--seconds N] [--critical]"),
            QStringLiteral("Runs a custom effect script offscreen for N seconds (default 8) as a warning, or "
                           "as a critical alert, and prints \"ready\" or why it failed."),
            runEffectCheck}};

} // namespace
