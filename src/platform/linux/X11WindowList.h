#pragma once

#include <QSize>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A top-level window as the X server lists it.
struct X11Window {
    std::uint32_t id = 0;
    std::optional<QString> title;
    QString instanceName; // WM_CLASS, first part
    QString className;    // WM_CLASS, second part
    std::optional<qint64> processId;
    QSize size;

    // Whether its window class names the application (either part, ignoring case).
    bool hasClass(const QString& name) const;
    bool operator==(const X11Window&) const = default;
};

// The X server's top-level windows: the window manager's client list, or the mapped children of the
// root window where no window manager keeps one. Needs no permission. Every request waits at most
// `timeout` for the server; a server that does not answer in time counts as absent until the next call.
class X11WindowList {
public:
    explicit X11WindowList(std::chrono::milliseconds timeout = std::chrono::milliseconds(500));
    ~X11WindowList();
    X11WindowList(const X11WindowList&) = delete;
    X11WindowList& operator=(const X11WindowList&) = delete;

    // Whether an X server answers.
    bool available();
    // The windows in the order the server lists them; nothing when there is no X server.
    std::optional<std::vector<X11Window>> windows();
    // The size of the root window, in pixels.
    std::optional<QSize> rootSize();

private:
    struct Connection;

    bool connect();
    void disconnect();

    std::chrono::milliseconds timeout_;
    std::unique_ptr<Connection> connection_;
};
