#pragma once

class QWindow;

// What an alert overlay window needs from an X11 window manager and compositor, beyond Qt's window
// flags. Under another platform (offscreen, Wayland) there is nothing to do and every window can be
// translucent.
namespace X11Overlay {

// Marks a window that is not yet shown as an overlay: a notification (else utility) window kept above
// the others, sticky on every desktop and left out of task bars and pagers. Creates the native window
// when it does not exist yet.
void prepare(QWindow& window);

// Whether a translucent window shows what lies below it: on X11 only while a compositing manager owns
// the _NET_WM_CM_S<n> selection of the display's screen; elsewhere always.
bool translucencyAvailable();

// Whether a click on the part of a window that its input region leaves out goes to the window below.
// A real X server routes input by the input region; XWayland hands the compositor each window's whole
// rectangle, so on Wayland compositors the window takes the click. True under other platforms.
bool inputPassesThroughShapes();

} // namespace X11Overlay
