// Opens one top-level window per argument, titled with it, and stays until standard input closes or it
// is terminated. "WIDTHxHEIGHT:" before a title sets the window's size; an empty title leaves the window
// untitled (Qt would otherwise name it after the program). Prints "ready" once every window is shown.
// Tests run it under the process names of meeting applications.
#include <QGuiApplication>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

void removeTitle(WId window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const QByteArray name("_NET_WM_NAME");
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr);
    if (atom != nullptr) {
        xcb_delete_property(connection, static_cast<xcb_window_t>(window), atom->atom);
        std::free(atom);
    }
    xcb_flush(connection);
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    std::vector<std::unique_ptr<QRasterWindow>> windows;
    const QRegularExpression sized(QStringLiteral("^(\\d+)x(\\d+):(.*)$"));
    for (const QString& argument : application.arguments().mid(1)) {
        auto window = std::make_unique<QRasterWindow>();
        QString title = argument;
        QSize size(400, 300);
        if (const QRegularExpressionMatch match = sized.match(argument); match.hasMatch()) {
            size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
            title = match.captured(3);
        }
        window->setTitle(title);
        window->resize(size);
        window->show();
        if (title.isEmpty()) {
            removeTitle(window->winId());
        }
        windows.push_back(std::move(window));
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            application.quit();
        }
    });
    QTimer::singleShot(0, &application, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return application.exec();
}
