#include "cli/EffectsEditorCommand.h"

#include "app/Application.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "common/SystemServices.h"
#include "customeffects/ui/CustomEffectsWindowController.h"
#include "overlay/ui/ScreenOverlay.h"
#include "platform/linux/SingleInstance.h"

#include <QApplication>

namespace {

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int openEditor() {
    if (!hasDisplay()) {
        Output::error(QStringLiteral("wendrel: no display to show the window on (DISPLAY is not set)"));
        return CommandExit::failure;
    }
    Application app(ApplicationParts::desktop());
    SingleInstance running([&app](const QString& line) { app.services().log(line); });
    if (running.askRunning(SingleInstance::Request::openEffectsEditor)) {
        return CommandExit::ok;
    }

    // No tray program: the window previews on an overlay of its own and ends the command when closed.
    QApplication::setQuitOnLastWindowClosed(false);
    ScreenOverlay overlay(app.settings(), app.services(), app.clock(), app.timers(), app.customEffects());
    CustomEffectsWindowController editor(app.customEffects(), app.settings(), app.services());
    QObject::connect(&editor, &CustomEffectsWindowController::closed, qApp, &QCoreApplication::quit);
    editor.show([&overlay](const EffectChoice& choice, CustomEffectsModel::FailureHandler onFailure) {
        overlay.preview(choice, std::move(onFailure), [] {});
    });
    return QApplication::exec();
}

} // namespace

namespace EffectsEditorCommand {

std::variant<std::function<int()>, UsageError> prepare(const CommandArguments&) {
    // The overlay of a preview is an X11 window: under Wayland it runs through XWayland. Without a display
    // the application still starts, offscreen, so that the work can say what is missing.
    if (!hasDisplay()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    return std::function<int()>(openEditor);
}

} // namespace EffectsEditorCommand
