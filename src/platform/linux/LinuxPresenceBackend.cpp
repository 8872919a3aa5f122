/*
 * Answers questions about named desktop applications by joining what several system sources know
 * of them. runningApps turns names into RunningApp values, and a caller passes one of these to
 * windows or menuBar for the details. Nothing is cached here, so each call asks the sources again
 * and two calls may see different states. An unreadable X11 window list is treated as an empty
 * one, and without AT-SPI the windows lack their accessible part.
 */
#include "platform/linux/LinuxPresenceBackend.h"

#include "platform/linux/ProcessTable.h"
#include "platform/linux/PulseMicrophone.h"
#include "platform/linux/X11WindowElement.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Either sign is enough, because a window may carry no process id and an application may be known
// by its window alone.
bool belongsTo(const X11Window& window, const RunningApp& app) {
    return (window.processId && app.processIds.contains(*window.processId)) || window.hasClass(app.name);
}

// Searches depth first and returns the first hit. The application is depth 0, so with a limit of 3
// elements at depth 3 are still tested, but their children are not fetched.
std::shared_ptr<AtspiElement> findMenuBar(const std::shared_ptr<AtspiElement>& element, int depth) {
    if (element->isMenuBar()) {
        return element;
    }
    if (depth >= LinuxPresenceBackend::menuBarSearchDepth) {
        return nullptr;
    }
    for (const PresenceElementPtr& child : element->children()) {
        // The cast is unchecked: children of an AtspiElement must be AtspiElements too.
        if (auto found = findMenuBar(std::static_pointer_cast<AtspiElement>(child), depth + 1)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

LinuxPresenceBackend::LinuxPresenceBackend(QObject* parent)
    : PresenceBackend(parent) {}

// A window without a matching process still counts as a running application, and its process list
// is then empty. The result keeps the order of names.
std::vector<RunningApp> LinuxPresenceBackend::runningApps(const QStringList& names) {
    const QMap<QString, QList<qint64>> processes = ProcessTable::processesNamed(names);
    const std::vector<X11Window> windows = x11_.windows().value_or(std::vector<X11Window>{});
    std::vector<RunningApp> apps;
    for (const QString& name : names) {
        const QList<qint64> pids = processes.value(name);
        const bool hasWindow = std::any_of(windows.begin(), windows.end(),
                                           [&](const X11Window& window) { return window.hasClass(name); });
        if (!pids.isEmpty() || hasWindow) {
            apps.push_back(RunningApp{name, pids});
        }
    }
    return apps;
}

std::vector<PresenceElementPtr> LinuxPresenceBackend::windows(const RunningApp& app) {
    std::vector<PresenceElementPtr> accessibleWindows;
    if (atspi_.isEnabled()) {
        for (const std::shared_ptr<AtspiElement>& application : atspi_.applications(app.processIds)) {
            const std::vector<PresenceElementPtr> children = application->children();
            accessibleWindows.insert(accessibleWindows.end(), children.begin(), children.end());
        }
    }
    std::vector<std::optional<QString>> accessibleTitles;
    accessibleTitles.reserve(accessibleWindows.size());
    for (const PresenceElementPtr& window : accessibleWindows) {
        accessibleTitles.push_back(window->title());
    }
    // Lets each accessible window be used once, so two X11 windows with the same title take the
    // first and the second match instead of sharing one.
    std::vector<bool> paired(accessibleWindows.size(), false);

    // An X11 window and an accessible window of the same application with the same title are one
    // window; accessible windows left over (popups, windows of a Wayland client) follow the X11 ones.
    std::vector<PresenceElementPtr> result;
    for (const X11Window& window : x11_.windows().value_or(std::vector<X11Window>{})) {
        if (!belongsTo(window, app)) {
            continue;
        }
        PresenceElementPtr accessible;
        for (std::size_t i = 0; i < accessibleWindows.size(); ++i) {
            // The test for a title is needed because two missing titles compare equal and would
            // pair unrelated windows.
            if (!paired[i] && window.title && accessibleTitles[i] == window.title) {
                paired[i] = true;
                accessible = accessibleWindows[i];
                break;
            }
        }
        result.push_back(std::make_shared<X11WindowElement>(window, accessible));
    }
    for (std::size_t i = 0; i < accessibleWindows.size(); ++i) {
        if (!paired[i]) {
            result.push_back(accessibleWindows[i]);
        }
    }
    return result;
}

PresenceElementPtr LinuxPresenceBackend::menuBar(const RunningApp& app) {
    if (!atspi_.isEnabled()) {
        return nullptr;
    }
    for (const std::shared_ptr<AtspiElement>& application : atspi_.applications(app.processIds)) {
        if (auto found = findMenuBar(application, 0)) {
            return found;
        }
    }
    return nullptr;
}

std::vector<QSizeF> LinuxPresenceBackend::screenSizes() {
    std::vector<QSizeF> sizes;
    // Other Qt platforms, such as offscreen, report screens that do not describe the real display,
    // so the X11 root window is asked instead. The cast comes first because a program without a
    // QGuiApplication has no screens to ask for.
    const bool realScreens = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
                             (QGuiApplication::platformName() == QLatin1String("xcb") ||
                              QGuiApplication::platformName() == QLatin1String("wayland"));
    if (realScreens) {
        // Window sizes from the X server are in device pixels.
        for (const QScreen* screen : QGuiApplication::screens()) {
            // Qt gives logical sizes: 1280 by 720 at a ratio of 2 becomes 2560 by 1440.
            sizes.push_back(QSizeF(screen->geometry().size()) * screen->devicePixelRatio());
        }
    } else if (const std::optional<QSize> root = x11_.rootSize()) {
        sizes.push_back(QSizeF(*root));
    }
    return sizes;
}

bool LinuxPresenceBackend::isTrusted() {
    return atspi_.isEnabled();
}

bool LinuxPresenceBackend::windowsReadable() {
    return x11_.available();
}

void LinuxPresenceBackend::requestAccess() {
    atspi_.enable();
}

bool LinuxPresenceBackend::isMicrophoneInUse() {
    return PulseMicrophone::isInUse();
}
