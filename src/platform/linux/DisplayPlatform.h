#pragma once

#include <QByteArray>

// Which of Qt's platforms the program's windows use. Wendrel's overlay and panel are X11 windows: on a
// Wayland session that also offers an X display (XWayland) they go there, whatever Qt plug-ins are
// installed, since a native Wayland client can neither stay above other windows nor let clicks through.
namespace DisplayPlatform {

struct Environment {
    QByteArray qpaPlatform; // QT_QPA_PLATFORM
    QByteArray display;     // DISPLAY
    QByteArray waylandDisplay;
};

// The value for QT_QPA_PLATFORM, or empty to leave Qt's choice: the user's own setting wins; an X
// display gives "xcb"; without one, Qt picks (Wayland, or nothing to show on).
QByteArray choose(const Environment& environment);

// Applies choose() to this process's environment, before the application object is made.
void apply();

} // namespace DisplayPlatform
