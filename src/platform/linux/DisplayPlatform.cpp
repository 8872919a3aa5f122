#include "platform/linux/DisplayPlatform.h"

#include <QtGlobal>

namespace DisplayPlatform {

QByteArray choose(const Environment& environment) {
    if (!environment.qpaPlatform.isEmpty() || environment.display.isEmpty()) {
        return {};
    }
    return QByteArrayLiteral("xcb");
}

void apply() {
    const QByteArray platform =
        choose({qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")});
    if (!platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
}

} // namespace DisplayPlatform
