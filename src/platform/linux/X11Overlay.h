#pragma once

#include <QtCore/qnamespace.h>

class QWindow;

// What an alert overlay window needs from an X11 window manager and compositor, beyond Qt's window
// flags. Under another platform (offscreen, Wayland) there is nothing to do and every window can be
// translucent.
namespace X11Overlay {

// Under X11 and XWayland an override-redirect window: no window manager frames, places, focuses or
// restacks it, and compositors draw such windows above full-screen ones. It is kept on top by
// X11KeepOnTop. The empty input region lets every click and pointer move through to the window below.
inline constexpr Qt::WindowFlags windowFlags =
    Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowTransparentForInput |
    Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;

// Marks a window that is not yet shown as an overlay: a notification (else utility) window kept above
// the others, sticky on every desktop and left out of task bars and pagers. Creates the native window
// when it does not exist yet.
void prepare(QWindow& window);

// Returns once the X server has carried out every request made so far (windows unmapped, for one), so
// that another program told afterwards acts on a screen that shows it. Nothing to do elsewhere.
void sync();

// Whether a translucent window shows what lies below it: on X11 only while a compositing manager owns
// the _NET_WM_CM_S<n> selection of the display's screen; elsewhere always.
bool translucencyAvailable();

// Whether a click on the part of a window that its input region leaves out goes to the window below.
// A real X server routes input by the input region; XWayland hands the compositor each window's whole
// rectangle, so on Wayland compositors the window takes the click. True under other platforms.
bool inputPassesThroughShapes();

} // namespace X11Overlay
