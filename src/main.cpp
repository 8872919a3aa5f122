#include "cli/CommandLine.h"
#include "common/AppIdentity.h"
#include "platform/linux/DisplayPlatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

namespace {

std::unique_ptr<QCoreApplication> makeApplication(CommandApplication kind, int& argc, char* argv[]) {
    // Rendering frames to files needs no screen: without a display, or with one that cannot be reached,
    // it draws offscreen (Qt tries the platforms of the list in turn).
    if (kind == CommandApplication::guiOffscreenWithoutDisplay &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const bool hasDisplay =
            !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        qputenv("QT_QPA_PLATFORM", hasDisplay ? "xcb;offscreen" : "offscreen");
    }
    if (kind == CommandApplication::console) {
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    DisplayPlatform::apply();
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
    if (arguments == QStringList{QStringLiteral("--version")}) {
        arguments = QStringList{QStringLiteral("version")};
    }
    auto resolved = CommandLine::resolve(arguments);
    if (const int* exitCode = std::get_if<int>(&resolved)) {
        return *exitCode;
    }
    const CommandInvocation& invocation = std::get<CommandInvocation>(resolved);

    const auto application = makeApplication(invocation.command->application, argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Wendrel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Wendrel"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(AppIdentity::version));
    // Names the program to the desktop, which finds its desktop entry and icon by it.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(AppIdentity::applicationId));
    return invocation.work();
}
