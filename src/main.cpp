#include "cli/Command.h"
#include "cli/Output.h"

#include <QApplication>
#include <QCoreApplication>
#include <memory>

namespace {

// Commands that draw or run web pages need a GUI application; the rest run without a display.
bool needsGui(const QString& command) {
    return command == QLatin1String("render") || command == QLatin1String("effect-check");
}

} // namespace

int main(int argc, char* argv[]) {
    const QString commandName = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("help");
    std::unique_ptr<QCoreApplication> application;
    // Rendering frames to files needs no screen: without a display it draws offscreen.
    if (commandName == QLatin1String("render") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (needsGui(commandName)) {
        application = std::make_unique<QApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Wendrel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Wendrel"));

    const Command* command = CommandRegistry::find(commandName);
    if (command == nullptr) {
        return Output::usageError(
            QStringLiteral("unknown command \"%1\"; run \"wendrel help\"").arg(commandName));
    }
    return command->run(QCoreApplication::arguments().mid(2));
}
