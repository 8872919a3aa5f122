#include "app/TrayProgram.h"

#include "app/Application.h"
#include "app/DesktopOnboarding.h"
#include "app/PanelContentFactory.h"
#include "app/SettingsSectionFactory.h"
#include "app/TrayController.h"
#include "calendar/CalendarMonitor.h"
#include "calendar/CalendarReader.h"
#include "common/Clock.h"
#include "common/SystemServices.h"
#include "customeffects/ui/CustomEffectsWindowController.h"
#include "overlay/NoScreenOverlay.h"
#include "overlay/ui/ScreenOverlay.h"
#include "panel/ui/PanelWindow.h"
#include "platform/linux/DesktopAlertNotifier.h"
#include "platform/linux/DesktopNotification.h"
#include "platform/linux/SingleInstance.h"
#include "platform/linux/TerminationSignals.h"
#include "platform/linux/WakeSignals.h"
#include "tray/DesktopTrayIcon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <memory>

namespace {

// Whether the windows are X11 windows (on X11 or through XWayland), which the overlay needs.
bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The desktop the controller shows things on. The tray icon is made at launch, when `delegate` is set.
AppDesktop trayDesktop(Application& app, TrayController*& delegate, std::unique_ptr<WakeSignals>& wake) {
    return AppDesktop{
        .trayIcon =
            [&app, &delegate](std::function<void()> onClick) {
                // The settings live in the panel: both menu entries open it with focus.
                const auto openPanel = [&delegate] { delegate->openPanel(); };
                return makeDesktopTrayIcon(app.timers(), app.settings(),
                                           SystemTrayIcon::Actions{.click = std::move(onClick),
                                                                   .open = openPanel,
                                                                   .settings = openPanel,
                                                                   .quit = [] { QCoreApplication::quit(); }});
            },
        .panel =
            [&app](PanelModel& model, const PanelCallbacks& callbacks) {
                // The settings model belongs to the window, which outlives the content showing it.
                QObject* settingsModel = SettingsSectionFactory::make(app, callbacks);
                auto window = std::make_unique<PanelWindow>(
                    PanelContentFactory::make(app, model, callbacks, settingsModel));
                settingsModel->setParent(window.get());
                return window;
            },
        .overlay = [&app]() -> std::unique_ptr<AlertOverlay> {
            if (!onX11()) {
                return std::make_unique<NoScreenOverlay>(app.clock(), app.timers());
            }
            return std::make_unique<ScreenOverlay>(app.settings(), app.services(), app.clock(), app.timers(),
                                                   app.customEffects());
        },
        .onboarding = [&app, &delegate] { return DesktopOnboarding::make(app, *delegate); },
        // Where the tray icon may not show, or no overlay can: the alert as a desktop notification too.
        .alertNotifier = [&app](AlertNotifierCallbacks callbacks) -> std::unique_ptr<AlertNotifier> {
            if (QSystemTrayIcon::isSystemTrayAvailable() && onX11()) {
                return nullptr;
            }
            return std::make_unique<DesktopAlertNotifier>(
                std::move(callbacks), [&app](const QString& line) { app.services().log(line); });
        },
        .subscribeToWake =
            [&app, &wake](std::function<void()> woke) {
                wake =
                    std::make_unique<WakeSignals>([&app](const QString& line) { app.services().log(line); });
                QObject::connect(wake.get(), &WakeSignals::woke, std::move(woke));
            },
        // The window is made on first use and kept, with its state, for the rest of the run.
        .openCustomEffects =
            [&app, editor = std::make_shared<std::unique_ptr<CustomEffectsWindowController>>()](
                CustomEffectsModel::Preview preview) {
                if (!*editor) {
                    *editor = std::make_unique<CustomEffectsWindowController>(app.customEffects(),
                                                                              app.settings(), app.services());
                }
                (*editor)->show(std::move(preview));
            },
        .quit = [] { QCoreApplication::quit(); },
    };
}

void warnWithoutX11(SystemServices& services) {
    if (onX11()) {
        return;
    }
    const QString message = QStringLiteral(
        "This desktop offers no X11 display (XWayland), so Wendrel cannot lay its alert over the screens; "
        "alerts come as notifications instead.");
    services.log(QStringLiteral("Wendrel: no XWayland: ") + message);
    DesktopNotification::show(QStringLiteral("Wendrel alerts as notifications"), message);
}

void warnWithoutTray(SystemServices& services) {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        return;
    }
    const QString message = QStringLiteral(
        "This desktop shows no tray icons. Wendrel keeps running and still alerts you; start wendrel "
        "again (or choose it in the applications menu) to open its panel.");
    services.log(QStringLiteral("Wendrel: no system tray: ") + message);
    DesktopNotification::show(QStringLiteral("Wendrel is running"), message);
}

} // namespace

namespace TrayProgram {

int run(const Options& options) {
    QApplication::setQuitOnLastWindowClosed(false);
    // The Qt Quick windows (the panel above all) are drawn with QPainter and repaint only what changed:
    // during an alert that is the panel's small spinning badge, where OpenGL (on most of these desktops
    // Mesa's software rasteriser) would draw the whole window on every frame. QT_QUICK_BACKEND still chooses.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    // From the first moment, so that an early SIGTERM also ends the program through its event loop.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, qApp, &QCoreApplication::quit);

    std::unique_ptr<QTemporaryDir> demoFolder;
    std::unique_ptr<Application> app;
    std::unique_ptr<SingleInstance> instance;
    if (options.demo) {
        // A demo runs beside the real program: it claims no name and touches none of the user's files.
        demoFolder = std::make_unique<QTemporaryDir>();
        if (!demoFolder->isValid()) {
            qCritical("wendrel: cannot make a folder for the demo: %s",
                      qPrintable(demoFolder->errorString()));
            return 1;
        }
        app = std::make_unique<Application>(ApplicationParts::demo(demoFolder->path(), SystemClock().now()));
    } else {
        app = std::make_unique<Application>(ApplicationParts::desktop());
        instance =
            std::make_unique<SingleInstance>([&app](const QString& line) { app->services().log(line); });
        if (!instance->claim()) {
            return instance->activatePrimary() ? 0 : 1;
        }
    }

    // The tray program never waits for its calendars: a large or slow one would freeze it.
    app->calendarMonitor().readInBackground(app->calendarReader());
    std::unique_ptr<WakeSignals> wake;
    TrayController* delegatePointer = nullptr;
    TrayController delegate(*app, trayDesktop(*app, delegatePointer, wake));
    delegatePointer = &delegate;
    if (instance) {
        QObject::connect(instance.get(), &SingleInstance::activationRequested, &delegate,
                         [&delegate] { delegate.openPanel(); });
        QObject::connect(instance.get(), &SingleInstance::effectsEditorRequested, &delegate,
                         [&delegate] { delegate.panelCallbacks().onOpenCustomEffects(); });
        instance->setJoinHandler([&delegate](const SingleInstance::JoinRequest& request) {
            const std::optional<Meeting> meeting =
                delegate.joinFromCommand(request.skipRunning, request.open);
            if (!meeting || !meeting->joinLink) {
                return SingleInstance::JoinAnswer{};
            }
            return SingleInstance::JoinAnswer{meeting->title,
                                              meeting->joinLink->webURL().toString(QUrl::FullyEncoded)};
        });
    }
    delegate.launch();
    warnWithoutX11(app->services());
    warnWithoutTray(app->services());
    return QApplication::exec();
}

} // namespace TrayProgram
