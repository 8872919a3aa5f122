#include "cli/CommandLine.h"

#include <QApplication>
#include <QCoreApplication>
#include <memory>

namespace {

std::unique_ptr<QCoreApplication> makeApplication(CommandApplication kind, int& argc, char* argv[]) {
    // Rendering frames to files needs no screen: without a display it draws offscreen.
    if (kind == CommandApplication::guiOffscreenWithoutDisplay && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (kind == CommandApplication::console) {
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[]) {
    // Parsed before any application object exists, so that help and usage errors need no display and come
    // without the toolkit's warnings.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    auto resolved = CommandLine::resolve(arguments);
    if (const int* exitCode = std::get_if<int>(&resolved)) {
        return *exitCode;
    }
    const CommandInvocation& invocation = std::get<CommandInvocation>(resolved);

    const auto application = makeApplication(invocation.command->application, argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Wendrel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Wendrel"));
    return invocation.work();
}
