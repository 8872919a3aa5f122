#include "tray/DesktopTrayIcon.h"

#include "tray/StatusNotifierTrayIcon.h"

#include <QDBusConnection>

std::unique_ptr<TrayIcon> makeDesktopTrayIcon(TimerSource& timers, const Settings& settings,
                                              SystemTrayIcon::Actions actions) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::make_unique<SystemTrayIcon>(timers, settings, std::move(actions));
    }
    return std::make_unique<StatusNotifierTrayIcon>(timers, settings, std::move(actions), bus);
}
