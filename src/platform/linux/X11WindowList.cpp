#include "platform/linux/X11WindowList.h"

#include <QByteArray>
#include <QList>
#include <cstdlib>
#include <future>
#include <mutex>
#include <poll.h>
#include <thread>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcbext.h>

using Clock = std::chrono::steady_clock;

bool X11Window::hasClass(const QString& name) const {
    return instanceName.compare(name, Qt::CaseInsensitive) == 0 ||
           className.compare(name, Qt::CaseInsensitive) == 0;
}

struct X11WindowList::Connection {
    xcb_connection_t* xcb = nullptr;
    xcb_ewmh_connection_t ewmh{};
    int screen = 0;

    ~Connection() {
        xcb_ewmh_connection_wipe(&ewmh);
        xcb_disconnect(xcb);
    }

    // Waits until the server has answered every request sent so far, at most until the deadline. The
    // server answers in order, so once a fresh GetInputFocus has its reply, reading earlier replies
    // never blocks.
    bool roundTrip(Clock::time_point deadline) {
        const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(xcb);
        if (xcb_flush(xcb) <= 0) {
            return false;
        }
        for (;;) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(xcb, cookie.sequence, &reply, &error) != 0) {
                std::free(reply);
                std::free(error);
                return true;
            }
            if (xcb_connection_has_error(xcb) != 0) {
                return false;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd descriptor{xcb_get_file_descriptor(xcb), POLLIN, 0};
            ::poll(&descriptor, 1, static_cast<int>(left.count()));
        }
    }

    xcb_window_t root() const { return ewmh.screens[screen]->root; }
};

namespace {

struct PendingConnect {
    std::mutex mutex;
    bool abandoned = false;
};

// xcb_connect waits for the server's greeting without a time limit, so it runs on a helper thread; a
// connection that arrives after the caller gave up is closed by that thread.
xcb_connection_t* connectWithTimeout(int& screen, std::chrono::milliseconds timeout) {
    auto pending = std::make_shared<PendingConnect>();
    auto promise = std::make_shared<std::promise<std::pair<xcb_connection_t*, int>>>();
    std::future<std::pair<xcb_connection_t*, int>> result = promise->get_future();
    std::thread([pending, promise] {
        int number = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &number);
        std::lock_guard lock(pending->mutex);
        if (pending->abandoned) {
            xcb_disconnect(connection);
            return;
        }
        promise->set_value({connection, number});
    }).detach();
    if (result.wait_for(timeout) != std::future_status::ready) {
        std::lock_guard lock(pending->mutex);
        if (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            pending->abandoned = true;
            return nullptr;
        }
    }
    const auto [connection, number] = result.get();
    screen = number;
    return connection;
}

std::optional<QByteArray> propertyBytes(xcb_get_property_reply_t* reply) {
    if (reply == nullptr || reply->type == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                      xcb_get_property_value_length(reply));
}

template <typename Reply> struct FreeReply {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

} // namespace

X11WindowList::X11WindowList(std::chrono::milliseconds timeout)
    : timeout_(timeout) {}

X11WindowList::~X11WindowList() = default;

bool X11WindowList::connect() {
    if (connection_ && xcb_connection_has_error(connection_->xcb) == 0) {
        return true;
    }
    connection_.reset();
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return false;
    }
    const Clock::time_point deadline = Clock::now() + timeout_;
    int screen = 0;
    xcb_connection_t* xcb = connectWithTimeout(screen, timeout_);
    if (xcb == nullptr) {
        return false;
    }
    if (xcb_connection_has_error(xcb) != 0) {
        xcb_disconnect(xcb);
        return false;
    }
    auto connection = std::make_unique<Connection>();
    connection->xcb = xcb;
    connection->screen = screen;
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(xcb, &connection->ewmh);
    if (cookies == nullptr) {
        return false;
    }
    if (!connection->roundTrip(deadline)) {
        std::free(cookies);
        return false;
    }
    if (xcb_ewmh_init_atoms_replies(&connection->ewmh, cookies, nullptr) == 0 ||
        screen >= connection->ewmh.nb_screens) {
        return false;
    }
    connection_ = std::move(connection);
    return true;
}

void X11WindowList::disconnect() {
    connection_.reset();
}

bool X11WindowList::available() {
    return connect();
}

std::optional<QSize> X11WindowList::rootSize() {
    if (!connect()) {
        return std::nullopt;
    }
    const xcb_screen_t* screen = connection_->ewmh.screens[connection_->screen];
    return QSize(screen->width_in_pixels, screen->height_in_pixels);
}

std::optional<std::vector<X11Window>> X11WindowList::windows() {
    if (!connect()) {
        return std::nullopt;
    }
    Connection& c = *connection_;
    const Clock::time_point deadline = Clock::now() + timeout_;

    std::vector<xcb_window_t> ids;
    const xcb_get_property_cookie_t clientListCookie = xcb_ewmh_get_client_list(&c.ewmh, c.screen);
    const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(c.xcb, c.root());
    if (!c.roundTrip(deadline)) {
        disconnect();
        return std::nullopt;
    }
    xcb_ewmh_get_windows_reply_t clientList{};
    if (xcb_ewmh_get_client_list_reply(&c.ewmh, clientListCookie, &clientList, nullptr) != 0) {
        ids.assign(clientList.windows, clientList.windows + clientList.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&clientList);
    }
    ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c.xcb, treeCookie, nullptr));
    if (ids.empty() && tree) {
        // No window manager: the mapped, managed-style children of the root window. Override-redirect
        // windows are menus, tooltips and popups, not application windows.
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        cookies.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            cookies.push_back(xcb_get_window_attributes(c.xcb, children[i]));
        }
        if (!c.roundTrip(deadline)) {
            disconnect();
            return std::nullopt;
        }
        for (int i = 0; i < count; ++i) {
            ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c.xcb, cookies[static_cast<std::size_t>(i)], nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                attributes->override_redirect == 0) {
                ids.push_back(children[i]);
            }
        }
    }

    struct Requests {
        xcb_get_property_cookie_t netName, name, windowClass, pid;
        xcb_get_geometry_cookie_t geometry;
    };
    std::vector<Requests> requests;
    requests.reserve(ids.size());
    for (const xcb_window_t id : ids) {
        requests.push_back(Requests{
            xcb_ewmh_get_wm_name(&c.ewmh, id),
            xcb_get_property(c.xcb, 0, id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            xcb_get_property(c.xcb, 0, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            xcb_ewmh_get_wm_pid(&c.ewmh, id),
            xcb_get_geometry(c.xcb, id),
        });
    }
    if (!c.roundTrip(deadline)) {
        disconnect();
        return std::nullopt;
    }

    std::vector<X11Window> result;
    result.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        X11Window window;
        window.id = ids[i];
        xcb_ewmh_get_utf8_strings_reply_t netName{};
        if (xcb_ewmh_get_wm_name_reply(&c.ewmh, requests[i].netName, &netName, nullptr) != 0) {
            window.title = QString::fromUtf8(netName.strings, static_cast<qsizetype>(netName.strings_len));
            xcb_ewmh_get_utf8_strings_reply_wipe(&netName);
        }
        ReplyPtr<xcb_get_property_reply_t> name(xcb_get_property_reply(c.xcb, requests[i].name, nullptr));
        if (!window.title) {
            if (const std::optional<QByteArray> bytes = propertyBytes(name.get())) {
                window.title = name->type == c.ewmh.UTF8_STRING ? QString::fromUtf8(*bytes)
                                                                : QString::fromLatin1(*bytes);
            }
        }
        ReplyPtr<xcb_get_property_reply_t> windowClass(
            xcb_get_property_reply(c.xcb, requests[i].windowClass, nullptr));
        if (const std::optional<QByteArray> bytes = propertyBytes(windowClass.get())) {
            const QList<QByteArray> parts = bytes->split('\0');
            window.instanceName = QString::fromLocal8Bit(parts.value(0));
            window.className = QString::fromLocal8Bit(parts.value(1));
        }
        std::uint32_t pid = 0;
        if (xcb_ewmh_get_wm_pid_reply(&c.ewmh, requests[i].pid, &pid, nullptr) != 0) {
            window.processId = pid;
        }
        ReplyPtr<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c.xcb, requests[i].geometry, nullptr));
        if (geometry) {
            window.size = QSize(geometry->width, geometry->height);
        }
        result.push_back(window);
    }
    return result;
}
