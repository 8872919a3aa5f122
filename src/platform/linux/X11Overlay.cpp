#include "platform/linux/X11Overlay.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_connection_t* qtConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Interns all names with one round trip; a name the server refuses is XCB_ATOM_NONE.
template <std::size_t N>
std::array<xcb_atom_t, N> intern(xcb_connection_t* xcb, const std::array<const char*, N>& names) {
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i) {
        cookies[i] = xcb_intern_atom(xcb, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    }
    std::array<xcb_atom_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i) {
        const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(xcb, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return atoms;
}

// The X screen Qt's connection was opened on, as $DISPLAY names it (":0.1" is screen 1).
int displayScreen() {
    int screen = 0;
    const QByteArray display = qgetenv("DISPLAY");
    char* host = nullptr;
    int number = 0;
    if (!display.isEmpty() && xcb_parse_display(display.constData(), &host, &number, &screen) != 0) {
        std::free(host);
        return screen;
    }
    return 0;
}

} // namespace

namespace X11Overlay {

void prepare(QWindow& window) {
    // Never activated when mapped: Qt then gives the window manager a user time of 0.
    window.setProperty("_q_showWithoutActivating", true);
    xcb_connection_t* xcb = qtConnection();
    if (xcb == nullptr) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    enum { type, notification, utility, state, above, sticky, skipTaskbar, skipPager, desktop, bypass };
    const auto atoms = intern<10>(
        xcb, {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_UTILITY",
              "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
              "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_DESKTOP", "_NET_WM_BYPASS_COMPOSITOR"});

    // In order of preference: window managers take the first type they know. Those that know
    // notifications keep them above full-screen windows; the others see a utility window.
    const std::array<xcb_atom_t, 2> types{atoms[notification], atoms[utility]};
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, id, atoms[type], XCB_ATOM_ATOM, 32, types.size(),
                        types.data());
    // Set while the window is unmapped, where the window manager reads it when it takes the window on;
    // Qt adds its own states to these when it maps the window.
    const std::array<xcb_atom_t, 4> states{atoms[above], atoms[sticky], atoms[skipTaskbar], atoms[skipPager]};
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, id, atoms[state], XCB_ATOM_ATOM, 32, states.size(),
                        states.data());
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, id, atoms[desktop], XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    // 2: a compositor must not hand the screen to a full-screen window below while the overlay shows.
    const uint32_t keepComposited = 2;
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, id, atoms[bypass], XCB_ATOM_CARDINAL, 32, 1,
                        &keepComposited);
    xcb_flush(xcb);
}

void sync() {
    xcb_connection_t* xcb = qtConnection();
    if (xcb == nullptr) {
        return;
    }
    // A round trip: the reply comes after the server has handled everything sent before it.
    std::free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
}

bool translucencyAvailable() {
    xcb_connection_t* xcb = qtConnection();
    if (xcb == nullptr) {
        return true;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(displayScreen());
    const ReplyPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        xcb, xcb_intern_atom(xcb, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    if (!atom) {
        return false;
    }
    const ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(xcb, xcb_get_selection_owner(xcb, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

bool inputPassesThroughShapes() {
    xcb_connection_t* xcb = qtConnection();
    if (xcb == nullptr) {
        return true;
    }
    // XWayland names its outputs XWAYLAND0, XWAYLAND1, …; from version 23 it also has an extension of
    // that name.
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->name().startsWith(QLatin1String("XWAYLAND"))) {
            return false;
        }
    }
    const char name[] = "XWAYLAND";
    const ReplyPtr<xcb_query_extension_reply_t> extension(xcb_query_extension_reply(
        xcb, xcb_query_extension(xcb, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return !extension || extension->present == 0;
}

} // namespace X11Overlay
