#include "platform/linux/DesktopLoginItem.h"

#include "platform/linux/BackgroundPortal.h"
#include "platform/linux/XdgAutostart.h"

#include <QCoreApplication>

std::unique_ptr<LoginItem> makeDesktopLoginItem() {
    if (BackgroundPortal::isSandboxed()) {
        // Inside the sandbox the program is started by its Flatpak name.
        return std::make_unique<BackgroundPortal>(QStringLiteral("wendrel"));
    }
    return std::make_unique<XdgAutostart>(QCoreApplication::applicationFilePath());
}
