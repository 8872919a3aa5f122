#pragma once

#include <QString>

namespace DesktopNotification {

// Shows a notification through the desktop's notification service (org.freedesktop.Notifications) without
// waiting for an answer; nothing happens where no such service runs.
void show(const QString& summary, const QString& body);

} // namespace DesktopNotification
