#include "platform/linux/X11KeepOnTop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* qtConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

} // namespace

X11KeepOnTop::X11KeepOnTop(QObject* parent)
    : QObject(parent) {
    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, &X11KeepOnTop::raiseAll);
    if (qtConnection() != nullptr) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

X11KeepOnTop::~X11KeepOnTop() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    watchRoot(false);
}

void X11KeepOnTop::add(QWindow& window) {
    if (!windows_.contains(&window)) {
        windows_.append(&window);
    }
    watchRoot(true);
    raiseAll();
}

void X11KeepOnTop::remove(QWindow& window) {
    windows_.removeAll(&window);
    windows_.removeAll(nullptr);
    if (windows_.isEmpty()) {
        watchRoot(false);
    }
}

// Other top-level windows are children of the root window; their map and restack notices reach a client
// that selected SubstructureNotify on the root. Qt's own selection on the root is kept and given back.
void X11KeepOnTop::watchRoot(bool watch) {
    xcb_connection_t* xcb = qtConnection();
    if (xcb == nullptr || watching_ == watch) {
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
    if (watch) {
        const std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> attributes(
            xcb_get_window_attributes_reply(xcb, xcb_get_window_attributes(xcb, root), nullptr));
        rootMaskBefore_ = attributes ? attributes->your_event_mask : 0;
    }
    const uint32_t mask = watch ? (rootMaskBefore_ | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY) : rootMaskBefore_;
    xcb_change_window_attributes(xcb, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(xcb);
    watching_ = watch;
}

bool X11KeepOnTop::isKept(quint32 id) const {
    for (const QPointer<QWindow>& window : windows_) {
        if (window && window->handle() != nullptr && static_cast<quint32>(window->winId()) == id) {
            return true;
        }
    }
    return false;
}

bool X11KeepOnTop::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!watching_ || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    quint32 window = 0;
    switch (event->response_type & 0x7f) {
    case XCB_MAP_NOTIFY:
        window = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
        break;
    case XCB_CONFIGURE_NOTIFY:
        window = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
        break;
    default:
        return false;
    }
    if (!isKept(window) && !pending_.isActive()) {
        const qint64 since = sinceRaise_.isValid() ? sinceRaise_.elapsed() : raiseInterval;
        pending_.start(static_cast<int>(std::max<qint64>(0, raiseInterval - since)));
    }
    // Qt has its own use for these notices.
    return false;
}

void X11KeepOnTop::raiseAll() {
    xcb_connection_t* xcb = qtConnection();
    windows_.removeAll(nullptr);
    if (xcb == nullptr || windows_.isEmpty()) {
        return;
    }
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    for (const QPointer<QWindow>& window : windows_) {
        if (window->handle() != nullptr) {
            xcb_configure_window(xcb, static_cast<xcb_window_t>(window->winId()),
                                 XCB_CONFIG_WINDOW_STACK_MODE, &above);
        }
    }
    xcb_flush(xcb);
    sinceRaise_.start();
}
