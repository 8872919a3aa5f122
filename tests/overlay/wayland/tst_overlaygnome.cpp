#include "CompositorUser.h"
#include "support/PrivateBus.h"
#include "support/WendrelProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <unistd.h>

namespace {

const QString remoteDesktop = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString remoteSession = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
const QRect firstScreen(0, 0, 1920, 1080);
const QRect secondScreen(1920, 0, 1280, 720);
// Linux input codes: the left shift key and the left mouse button.
constexpr uint shiftKey = 42;
constexpr int leftButton = 272;

// Whether the alert shows at a point that had the colour `before`: every colour of the glow is mostly red
// or orange, and where it is translucent it turns what is below it that much warmer.
bool warmer(QColor before, QColor after) {
    return (after.red() - after.blue()) - (before.red() - before.blue()) > 60;
}

// JavaScript that finds wev's window in gnome-shell.
const QString findWev = QStringLiteral(
    "const wev = global.get_window_actors().map(a => a.meta_window).find(w => w.get_wm_class() === 'wev');");

} // namespace

// The overlay on GNOME Shell (mutter), running headless with two virtual screens, through XWayland: over
// an ordinary and a full-screen native window (wev, which logs the pointer and keyboard events it gets),
// whether it shows, also over the top bar, lets a click at the screen's centre reach the window below
// and leaves it the keyboard; and one overlay per screen. The test talks to gnome-shell over D-Bus:
// screenshots through org.gnome.Shell.Screenshot, the pointer and the keyboard through mutter's remote
// desktop, and the window's state and the pointer's position through Eval, which --unsafe-mode opens.
// As root the test runs gnome-shell, and everything that talks to it through Wayland or X, as the user
// nobody. One compositor serves every case.
class OverlayGnomeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clicksPassAndFocusStays_data();
    void clicksPassAndFocusStays();
    void everyScreenGetsItsOverlay();

private:
    // Runs `program` as the compositor's user, in its session.
    void start(QProcess& process, const QString& program, const QStringList& arguments,
               const QString& output = {});
    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {});
    // What the JavaScript `code` evaluates to in gnome-shell, as JSON; empty when it failed.
    QByteArray shell(const QString& code);
    // Whether gnome-shell ran the JavaScript `code` without an error.
    bool run(const QString& code) { return shell(code + QStringLiteral("; true")) == "true"; }
    bool remote(const QString& method, const QVariantList& arguments);
    // What wev logged since its start.
    QByteArray wevLog() const;
    // Whether the pointer last entered wev's window and has not left it since.
    bool pointerInWev() const;
    QImage screenshot();
    // A screenshot once two taken one after the other agree: what the compositor last changed is drawn.
    QImage settledScreenshot();
    // A screenshot once `shows` holds for it, or the last one taken when it did not within the bound.
    QImage screenshotWhere(const std::function<bool(const QImage&)>& shows);
    void click(QPoint point);
    void preview(QProcess& process);

    QTemporaryDir folder_;
    QString runtime_;
    QProcessEnvironment session_;
    QString wendrel_;
    QProcess bus_;
    QProcess compositor_;
    QProcess wev_;
    QDBusConnection desktop_{QString()};
    QString remoteSession_;
    bool asNobody_ = false;
};

void OverlayGnomeTest::start(QProcess& process, const QString& program, const QStringList& arguments,
                             const QString& output) {
    process.setProcessEnvironment(session_);
    if (!output.isEmpty()) {
        process.setStandardOutputFile(output);
        process.setStandardErrorFile(output);
    }
    if (asNobody_) {
        process.start(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                  QStringLiteral("--clear-groups"), QStringLiteral("--"), program} +
                          arguments);
    } else {
        process.start(program, arguments);
    }
}

QDBusMessage OverlayGnomeTest::call(const QString& service, const QString& path, const QString& interface,
                                    const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return desktop_.call(message, QDBus::Block, 15000);
}

QByteArray OverlayGnomeTest::shell(const QString& code) {
    const QDBusMessage reply = call(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                    QStringLiteral("org.gnome.Shell"), QStringLiteral("Eval"), {code});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2 ||
        !reply.arguments().at(0).toBool()) {
        return {};
    }
    return reply.arguments().at(1).toString().toUtf8();
}

bool OverlayGnomeTest::remote(const QString& method, const QVariantList& arguments) {
    return call(remoteDesktop, remoteSession_, remoteSession, method, arguments).type() ==
           QDBusMessage::ReplyMessage;
}

QByteArray OverlayGnomeTest::wevLog() const {
    QFile log(folder_.filePath(QStringLiteral("wev.log")));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

bool OverlayGnomeTest::pointerInWev() const {
    const QByteArray log = wevLog();
    return log.lastIndexOf("wl_pointer] enter") > log.lastIndexOf("wl_pointer] leave");
}

QImage OverlayGnomeTest::screenshot() {
    const QString file = folder_.filePath(QStringLiteral("screen.png"));
    QFile::remove(file);
    const QDBusMessage reply = call(
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("/org/gnome/Shell/Screenshot"),
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"), {false, false, file});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning() << "no screenshot:" << reply.errorMessage();
        return {};
    }
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

QImage OverlayGnomeTest::settledScreenshot() {
    QImage previous = screenshot();
    QImage current;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && (current = screenshot()) != previous) {
        previous = current;
        QTest::qWait(100);
    }
    return current;
}

QImage OverlayGnomeTest::screenshotWhere(const std::function<bool(const QImage&)>& shows) {
    QImage image = screenshot();
    const QDeadlineTimer deadline(15000);
    while ((image.isNull() || !shows(image)) && !deadline.hasExpired()) {
        QTest::qWait(100);
        image = screenshot();
    }
    return image;
}

void OverlayGnomeTest::click(QPoint point) {
    // The remote desktop moves the pointer by offsets only: from where gnome-shell says it is.
    const QJsonArray at = QJsonDocument::fromJson(shell(QStringLiteral("global.get_pointer()"))).array();
    QVERIFY(at.size() >= 2);
    QVERIFY(remote(QStringLiteral("NotifyPointerMotionRelative"),
                   {double(point.x() - at.at(0).toInt()), double(point.y() - at.at(1).toInt())}));
    QTRY_COMPARE(QJsonDocument::fromJson(shell(QStringLiteral("global.get_pointer().slice(0, 2)"))).array(),
                 (QJsonArray{point.x(), point.y()}));
    // The press goes to the window that has the pointer, which gnome-shell picks after the motion.
    QTRY_VERIFY_WITH_TIMEOUT(pointerInWev(), 10000);
    QVERIFY(remote(QStringLiteral("NotifyPointerButton"), {leftButton, true}));
    QVERIFY(remote(QStringLiteral("NotifyPointerButton"), {leftButton, false}));
}

void OverlayGnomeTest::preview(QProcess& process) {
    // As the tray program would start on this desktop: DISPLAY from XWayland and no platform asked for.
    start(process, wendrel_, {QStringLiteral("preview"), QStringLiteral("edgeGlow")},
          folder_.filePath(QStringLiteral("preview.log")));
    QVERIFY(process.waitForStarted());
}

void OverlayGnomeTest::initTestCase() {
    for (const char* tool : {"gnome-shell", "wev", "dbus-daemon", "Xwayland"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    }
    CompositorUser user;
    const QString problem = user.prepare(folder_.path());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    asNobody_ = user.asNobody;
    runtime_ = user.runtime;
    wendrel_ = user.wendrel;

    QFile config(folder_.filePath(QStringLiteral("bus.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // gnome-shell runs as another user than the test where the test runs as root, and what the desktop
    // finds on the bus is only gnome-shell itself.
    config.write(privateBusConfiguration(QStringLiteral("/tmp"), true));
    config.close();
    const QString address = QStringLiteral("unix:path=") + folder_.filePath(QStringLiteral("bus"));
    bus_.setStandardOutputFile(folder_.filePath(QStringLiteral("bus.log")));
    bus_.setStandardErrorFile(folder_.filePath(QStringLiteral("bus.log")));
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--address=") + address,
                QStringLiteral("--nofork")});
    QVERIFY(bus_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder_.filePath(QStringLiteral("bus"))), 10000);

    session_ = QProcessEnvironment();
    for (const char* name : {"PATH", "LANG"}) {
        session_.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
    session_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
    session_.insert(QStringLiteral("HOME"), folder_.path());
    session_.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    session_.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    session_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    // gnome-shell stops at start without a system bus to ask for logind; one that answers nothing is
    // enough, and the session bus serves.
    session_.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    // The desktop's settings in memory: there is no dconf service on the bus.
    session_.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    start(compositor_, QStringLiteral("gnome-shell"),
          {QStringLiteral("--headless"), QStringLiteral("--wayland"), QStringLiteral("--unsafe-mode"),
           QStringLiteral("--wayland-display"), QStringLiteral("wayland-g"),
           QStringLiteral("--virtual-monitor"),
           QStringLiteral("%1x%2").arg(firstScreen.width()).arg(firstScreen.height()),
           QStringLiteral("--virtual-monitor"),
           QStringLiteral("%1x%2").arg(secondScreen.width()).arg(secondScreen.height())},
          folder_.filePath(QStringLiteral("gnome-shell.log")));
    QVERIFY(compositor_.waitForStarted());

    desktop_ = QDBusConnection::connectToBus(address, QStringLiteral("desktop"));
    QVERIFY(desktop_.isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell")),
                             30000);
    // gnome-shell starts in the overview; out of it, and with no animations, windows show at once.
    QTRY_COMPARE_WITH_TIMEOUT(shell(QStringLiteral("Main.layoutManager._startingUp")), QByteArray("false"),
                              20000);
    QVERIFY(run(QStringLiteral("imports.gi.St.Settings.get().inhibit_animations(); Main.overview.hide()")));
    QTRY_COMPARE(shell(QStringLiteral("Main.overview.visible")), QByteArray("false"));
    QCOMPARE(
        QJsonDocument::fromJson(
            shell(QStringLiteral("Main.layoutManager.monitors.map(m => [m.x, m.y, m.width, m.height])")))
            .array(),
        (QJsonArray{
            QJsonArray{firstScreen.x(), firstScreen.y(), firstScreen.width(), firstScreen.height()},
            QJsonArray{secondScreen.x(), secondScreen.y(), secondScreen.width(), secondScreen.height()}}));
    // The X display and its key that gnome-shell gave XWayland, as it passes them to what it starts.
    const QJsonArray x11 = QJsonDocument::fromJson(
                               shell(QStringLiteral("['DISPLAY', 'XAUTHORITY'].map(imports.gi.GLib.getenv)")))
                               .array();
    QCOMPARE(x11.size(), 2);
    QVERIFY(x11.at(0).toString().startsWith(QLatin1Char(':')));
    session_.insert(QStringLiteral("DISPLAY"), x11.at(0).toString());
    session_.insert(QStringLiteral("XAUTHORITY"), x11.at(1).toString());
    session_.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-g"));

    start(wev_, QStringLiteral("stdbuf"), {QStringLiteral("-oL"), QStringLiteral("wev")},
          folder_.filePath(QStringLiteral("wev.log")));
    QTRY_COMPARE_WITH_TIMEOUT(shell(findWev + QStringLiteral("wev !== undefined")), QByteArray("true"),
                              10000);
    QVERIFY(run(findWev + QStringLiteral("wev.activate(global.get_current_time())")));
    QTRY_COMPARE(shell(findWev + QStringLiteral("global.display.focus_window === wev")), QByteArray("true"));

    // A remote desktop session for the whole test: its pointer clicks, and its keyboard gives wev the
    // keyboard focus that the overlay must leave it.
    const QDBusMessage created = call(remoteDesktop, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                      remoteDesktop, QStringLiteral("CreateSession"));
    QVERIFY2(created.type() == QDBusMessage::ReplyMessage, qPrintable(created.errorMessage()));
    remoteSession_ = created.arguments().at(0).value<QDBusObjectPath>().path();
    QVERIFY(remote(QStringLiteral("Start"), {}));
    QVERIFY(remote(QStringLiteral("NotifyKeyboardKeycode"), {shiftKey, true}));
    QVERIFY(remote(QStringLiteral("NotifyKeyboardKeycode"), {shiftKey, false}));
    QTRY_VERIFY_WITH_TIMEOUT(wevLog().contains("wl_keyboard] enter"), 10000);
}

void OverlayGnomeTest::cleanupTestCase() {
    if (!remoteSession_.isEmpty()) {
        remote(QStringLiteral("Stop"), {});
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    for (QProcess* process : {&wev_, &compositor_, &bus_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }
}

void OverlayGnomeTest::clicksPassAndFocusStays_data() {
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("over an ordinary window") << false;
    QTest::newRow("over a full-screen window") << true;
}

void OverlayGnomeTest::clicksPassAndFocusStays() {
    QFETCH(bool, fullScreen);
    // Maximised, below the top bar, or over the whole first screen: either way under its centre.
    QVERIFY(run(findWev + (fullScreen ? QStringLiteral("wev.make_fullscreen()")
                                      : QStringLiteral("wev.unmake_fullscreen(); "
                                                       "wev.maximize(imports.gi.Meta.MaximizeFlags.BOTH)"))));
    // gnome-shell hides the top bar over a full-screen window only.
    const QByteArray expected = fullScreen ? QByteArray("true") : QByteArray("false");
    QTRY_COMPARE(shell(findWev + QStringLiteral("wev.is_fullscreen()")), expected);
    QTRY_COMPARE(shell(QStringLiteral("Main.layoutManager.primaryMonitor.inFullscreen")), expected);
    const QPoint middle = firstScreen.center();
    const QImage before = settledScreenshot();
    QVERIFY(!before.isNull());

    const qsizetype logged = wevLog().size();
    QProcess shown;
    preview(shown);
    const auto warmerThanBefore = [&before](const QImage& image, QPoint point) {
        return warmer(before.pixelColor(point), image.pixelColor(point));
    };
    // The alert shows for seven seconds once the program has started.
    const QImage alert = screenshotWhere([&](const QImage& image) {
        return warmerThanBefore(image, {3, middle.y()}) && warmerThanBefore(image, {middle.x(), 3}) &&
               warmerThanBefore(image, {firstScreen.right() - 3, middle.y()});
    });
    QVERIFY(!alert.isNull());
    QVERIFY2(warmerThanBefore(alert, {3, middle.y()}), "no alert along the left edge");
    // Over the top bar, or over the full-screen window where the top bar was.
    QVERIFY2(warmerThanBefore(alert, {middle.x(), 3}), "no alert along the top edge");
    QVERIFY2(warmerThanBefore(alert, {firstScreen.right() - 3, middle.y()}), "no alert along the right edge");
    QCOMPARE(alert.pixelColor(middle), before.pixelColor(middle));

    click(middle);
    QByteArray got;
    QTRY_VERIFY2_WITH_TIMEOUT((got = wevLog().mid(logged)).contains("button: 272 (left), state: 1 (pressed)"),
                              got.constData(), 10000);
    QVERIFY2(shown.state() != QProcess::NotRunning, "the click came after the alert had gone");
    QVERIFY2(!got.contains("wl_keyboard] leave"), "the window below lost the keyboard");
    QVERIFY(shown.waitForFinished(20000));
    QCOMPARE(shown.exitCode(), 0);
    // Warning and critical passed without the window below losing the keyboard.
    QVERIFY(!wevLog().mid(logged).contains("wl_keyboard] leave"));
    // Through XWayland the edge strips were used, and the log said so once.
    QFile log(folder_.filePath(QStringLiteral("preview.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll().count("does not let clicks through"), 1);
}

void OverlayGnomeTest::everyScreenGetsItsOverlay() {
    QVERIFY(run(findWev + QStringLiteral("wev.unmake_fullscreen()")));
    QTRY_COMPARE(shell(QStringLiteral("Main.layoutManager.primaryMonitor.inFullscreen")),
                 QByteArray("false"));
    const QImage before = settledScreenshot();
    QVERIFY(!before.isNull());
    const auto edgesOf = [](const QRect& screen) {
        const QPoint centre = screen.center();
        return QList<QPoint>{QPoint(screen.left() + 3, centre.y()), QPoint(centre.x(), screen.top() + 3),
                             QPoint(screen.right() - 3, centre.y()), QPoint(centre.x(), screen.bottom() - 3)};
    };
    QProcess shown;
    preview(shown);
    const QImage alert = screenshotWhere([&](const QImage& image) {
        const QList<QPoint> edges = edgesOf(firstScreen) + edgesOf(secondScreen);
        return image.size() == before.size() && std::all_of(edges.begin(), edges.end(), [&](QPoint edge) {
                   return warmer(before.pixelColor(edge), image.pixelColor(edge));
               });
    });
    QCOMPARE(alert.size(), QSize(secondScreen.right() + 1, firstScreen.height()));
    // Each screen's four edges, and nothing in its middle or below the smaller one.
    for (const QRect& screen : {firstScreen, secondScreen}) {
        const QPoint centre = screen.center();
        for (const QPoint edge : edgesOf(screen)) {
            QVERIFY2(warmer(before.pixelColor(edge), alert.pixelColor(edge)),
                     qPrintable(QStringLiteral("no alert at %1,%2").arg(edge.x()).arg(edge.y())));
        }
        QCOMPARE(alert.pixelColor(centre), before.pixelColor(centre));
    }
    const QPoint belowSecond(secondScreen.center().x(), secondScreen.bottom() + 100);
    QCOMPARE(alert.pixelColor(belowSecond), before.pixelColor(belowSecond));
    QVERIFY(shown.waitForFinished(20000));
    QCOMPARE(shown.exitCode(), 0);
}

QTEST_GUILESS_MAIN(OverlayGnomeTest)
#include "tst_overlaygnome.moc"
