#include "XDesktop.h"

#include "EventLoopWait.h"

#include <QFile>

namespace {

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;

} // namespace

XDesktop::XDesktop(int screens) {
    if (!startServer(screens) || !setMonitors(screens)) {
        return;
    }
    if (!startClient(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")})) {
        return;
    }
    // Each condition is kept once seen: openbox sets its check window more than once as it starts.
    bool managed = false;
    EventLoopWait::until(
        [this, &managed] {
            const QString check = run(QStringLiteral("xprop"),
                                      {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            managed = managed || (!check.isEmpty() && !check.contains(QLatin1String("not found")));
            return managed;
        },
        10000);
    if (!managed) {
        error_ = QStringLiteral("openbox did not take the screen");
        return;
    }
    if (!startClient(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                      QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                      QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                      QStringLiteral("true"), QStringLiteral("--SetPartialStrut"), QStringLiteral("true")})) {
        return;
    }
    // trayer's panel window comes once it holds the tray's selection; it stays unmapped until an icon docks.
    bool trayReady = false;
    EventLoopWait::until(
        [this, &trayReady] {
            trayReady = trayReady ||
                        !run(QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^panel$")})
                             .trimmed()
                             .isEmpty();
            return trayReady;
        },
        10000);
    if (!trayReady) {
        error_ = QStringLiteral("trayer did not start its tray");
        return;
    }
    startClient(QStringLiteral("xcompmgr"), {});
}

XDesktop::~XDesktop() {
    for (auto it = clients_.rbegin(); it != clients_.rend(); ++it) {
        (*it)->terminate();
        if (!(*it)->waitForFinished(3000)) {
            (*it)->kill();
            (*it)->waitForFinished(3000);
        }
    }
    server_.terminate();
    server_.waitForFinished(3000);
}

bool XDesktop::startServer(int screens) {
    // Xvfb writes the display it chose to this pipe and picks a free one itself, so that runs never collide.
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.setStandardErrorFile(QProcess::nullDevice());
    const QString size = QStringLiteral("%1x%2x24").arg(screenWidth * screens).arg(screenHeight);
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), size, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                   QStringLiteral("-noreset"), QStringLiteral("+extension"), QStringLiteral("GLX")});
    if (!server_.waitForStarted(5000)) {
        error_ = QStringLiteral("Xvfb is not installed");
        return false;
    }
    EventLoopWait::until([this] { return server_.canReadLine() || server_.state() != QProcess::Running; },
                         10000);
    const QByteArray number = server_.readLine().trimmed();
    if (number.isEmpty()) {
        error_ = QStringLiteral("Xvfb did not report a display");
        return false;
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number);
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("DISPLAY"), display_);
    return true;
}

bool XDesktop::setMonitors(int screens) {
    if (screens < 2) {
        return true;
    }
    // The millimetres give every monitor 96 dots per inch.
    for (int index = 0; index < screens; ++index) {
        const QString geometry =
            QStringLiteral("%1/508x%2/286+%3+0").arg(screenWidth).arg(screenHeight).arg(index * screenWidth);
        QProcess xrandr;
        xrandr.setProcessEnvironment(environment_);
        xrandr.start(QStringLiteral("xrandr"),
                     {QStringLiteral("--setmonitor"), QStringLiteral("screen-%1").arg(index + 1), geometry,
                      index == 0 ? QStringLiteral("screen") : QStringLiteral("none")});
        if (!xrandr.waitForFinished(5000) || xrandr.exitCode() != 0) {
            error_ = QStringLiteral("xrandr could not make the monitors");
            return false;
        }
    }
    return true;
}

bool XDesktop::startClient(const QString& program, const QStringList& arguments) {
    auto client = std::make_unique<QProcess>();
    client->setProcessEnvironment(environment_);
    client->setStandardOutputFile(QProcess::nullDevice());
    client->setStandardErrorFile(QProcess::nullDevice());
    client->start(program, arguments);
    if (!client->waitForStarted(5000)) {
        error_ = program + QStringLiteral(" is not installed");
        return false;
    }
    clients_.push_back(std::move(client));
    return true;
}

QString XDesktop::run(const QString& program, const QStringList& arguments) const {
    QProcess tool;
    tool.setProcessEnvironment(environment_);
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, arguments);
    if (!tool.waitForFinished(5000) || tool.exitCode() != 0) {
        return {};
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}
