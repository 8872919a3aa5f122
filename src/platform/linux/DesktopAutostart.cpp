#include "platform/linux/DesktopAutostart.h"

#include "platform/linux/BackgroundPortal.h"
#include "platform/linux/XdgAutostart.h"

#include <QCoreApplication>

std::unique_ptr<Autostart> makeDesktopAutostart() {
    if (BackgroundPortal::isSandboxed()) {
        // Inside the sandbox the program is started by its Flatpak name.
        return std::make_unique<BackgroundPortal>(QStringLiteral("wendrel"));
    }
    return std::make_unique<XdgAutostart>(QCoreApplication::applicationFilePath());
}
