#include "platform/linux/ClickOutsideWatcher.h"

#include <QCursor>
#include <QGuiApplication>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {

xcb_connection_t* x11Connection() {
    // The offscreen platform may offer the interface without a connection behind it.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && QGuiApplication::platformName() == QLatin1String("xcb") ? x11->connection() : nullptr;
}

int inputOpcode(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    return extension && extension->present ? extension->major_opcode : -1;
}

constexpr std::uint32_t leftButton = 1;
constexpr std::uint32_t rightButton = 3;

} // namespace

ClickOutsideWatcher::ClickOutsideWatcher(QObject* parent)
    : QObject(parent) {}

ClickOutsideWatcher::~ClickOutsideWatcher() {
    stop();
}

bool ClickOutsideWatcher::isAvailable() {
    xcb_connection_t* connection = x11Connection();
    return connection && inputOpcode(connection) >= 0;
}

bool ClickOutsideWatcher::start() {
    if (watching_) {
        return true;
    }
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return false;
    }
    opcode_ = inputOpcode(connection);
    if (opcode_ < 0) {
        return false;
    }
    select(true);
    qGuiApp->installNativeEventFilter(this);
    watching_ = true;
    return true;
}

void ClickOutsideWatcher::stop() {
    if (!watching_) {
        return;
    }
    watching_ = false;
    if (qGuiApp) {
        qGuiApp->removeNativeEventFilter(this);
    }
    select(false);
}

void ClickOutsideWatcher::select(bool on) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{};
    selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.head.mask_len = 1;
    selection.mask = on ? XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS : 0;
    xcb_input_xi_select_events(connection, root, 1, &selection.head);
    xcb_flush(connection);
}

bool ClickOutsideWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!watching_ || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC) {
        return false;
    }
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
    if (generic->extension != opcode_ || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS) {
        return false;
    }
    const auto* press = static_cast<const xcb_input_raw_button_press_event_t*>(message);
    if (press->detail == leftButton || press->detail == rightButton) {
        emit pressed(QCursor::pos());
    }
    return false;
}
