#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryFile>
#include <memory>
#include <vector>

// A desktop of the benchmark's own, as the tray program meets it on a plain X11 session: an Xvfb server
// of 1920 × 1080 screens side by side (RandR monitors of one wide framebuffer, as a graphics card with two
// outputs gives them), openbox, trayer as the XEmbed tray at the top right and xcompmgr compositing. Every
// program stops when the object goes.
class XDesktop {
public:
    explicit XDesktop(int screens);
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    // Whether every program runs; errorText() says which did not.
    bool isRunning() const { return error_.isEmpty(); }
    QString errorText() const { return error_; }
    // ":N", for DISPLAY.
    QString display() const { return display_; }
    // The X server's process identifier, to read its processor time.
    qint64 serverPid() const { return server_.processId(); }
    // Runs an X client of the machine's against this display; what it printed, empty when it failed.
    QString run(const QString& program, const QStringList& arguments) const;

private:
    bool startServer(int screens);
    bool startClient(const QString& program, const QStringList& arguments);
    bool setMonitors(int screens);

    QProcess server_;
    std::vector<std::unique_ptr<QProcess>> clients_;
    QProcessEnvironment environment_;
    QString display_;
    QString error_;
};
