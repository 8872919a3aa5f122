#include "CompositorUser.h"
#include "support/WendrelProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <functional>
#include <unistd.h>

namespace {

constexpr int vncPort = 5917;
const QSize firstScreen(1280, 720);

// Whether a colour is the alert's: every colour of the glow is mostly red or orange.
bool warm(QColor color) {
    return color.red() > color.blue() + 60;
}

// Moves the pointer of a VNC server (security None) to `point` and, once `arrived` holds, clicks the left
// button.
bool vncClick(QPoint point, const std::function<bool()>& arrived) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), vncPort);
    if (!socket.waitForConnected(5000)) {
        return false;
    }
    const auto read = [&socket](qint64 size) {
        QByteArray data;
        while (data.size() < size && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(5000))) {
            data += socket.read(size - data.size());
        }
        return data;
    };
    read(12);
    socket.write("RFB 003.008\n");
    const QByteArray count = read(1);
    if (count.isEmpty() || !read(static_cast<uchar>(count[0])).contains('\x01')) {
        return false;
    }
    socket.write(QByteArray(1, '\x01'));
    read(4);
    socket.write(QByteArray(1, '\x01'));
    const QByteArray init = read(24);
    if (init.size() < 24) {
        return false;
    }
    const quint32 nameLength = (quint32(uchar(init[20])) << 24) | (quint32(uchar(init[21])) << 16) |
                               (quint32(uchar(init[22])) << 8) | quint32(uchar(init[23]));
    read(nameLength);
    const auto pointer = [&socket, point](char buttons) {
        QByteArray event(6, '\0');
        event[0] = 5;
        event[1] = buttons;
        event[2] = char(point.x() >> 8);
        event[3] = char(point.x() & 0xff);
        event[4] = char(point.y() >> 8);
        event[5] = char(point.y() & 0xff);
        socket.write(event);
        socket.flush();
        QThread::msleep(120);
    };
    pointer(0);
    // The press goes to the window that has the pointer, which the compositor picks after the motion.
    if (!QTest::qWaitFor(arrived, 10000)) {
        return false;
    }
    pointer(1);
    pointer(0);
    socket.disconnectFromHost();
    return true;
}

} // namespace

// The overlay on sway, a wlroots compositor running headless, through XWayland: over an ordinary and a
// full-screen native window (wev, which logs the pointer and keyboard events it gets), whether it
// shows, lets a click at the screen's centre reach the window below and leaves it the keyboard; and one
// overlay per screen with two screens. sway refuses to run as root: as root the test runs it, and
// everything that talks to it, as the user nobody. One compositor serves every case.
class OverlaySwayTest : public QObject {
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
    QByteArray sway(const QStringList& arguments);
    QImage screenshot();
    // A screenshot once two taken one after the other agree: what the compositor last changed is drawn.
    QImage settledScreenshot();
    // A screenshot once `shows` holds for it, or the last one taken when it did not within the bound.
    QImage screenshotWhere(const std::function<bool(const QImage&)>& shows);
    // wev's fullscreen_mode in sway's tree; -1 while wev is not there.
    int wevFullScreenMode();
    // Whether the pointer last entered wev's window and has not left it since.
    bool pointerInWev() const;
    void preview(QProcess& process);

    QTemporaryDir folder_;
    QString runtime_;
    QProcessEnvironment session_;
    QString wendrel_;
    QProcess compositor_;
    QProcess wev_;
    QProcess vnc_;
    bool asNobody_ = false;
};

void OverlaySwayTest::start(QProcess& process, const QString& program, const QStringList& arguments,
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

QByteArray OverlaySwayTest::sway(const QStringList& arguments) {
    QProcess message;
    start(message, QStringLiteral("swaymsg"), arguments);
    message.waitForFinished(10000);
    return message.readAllStandardOutput();
}

QImage OverlaySwayTest::screenshot() {
    const QString file = folder_.filePath(QStringLiteral("screen.png"));
    QFile::remove(file);
    QProcess grim;
    start(grim, QStringLiteral("grim"), {file});
    grim.waitForFinished(10000);
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

QImage OverlaySwayTest::settledScreenshot() {
    QImage previous = screenshot();
    QImage current;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && (current = screenshot()) != previous) {
        previous = current;
        QTest::qWait(100);
    }
    return current;
}

QImage OverlaySwayTest::screenshotWhere(const std::function<bool(const QImage&)>& shows) {
    QImage image = screenshot();
    const QDeadlineTimer deadline(15000);
    while ((image.isNull() || !shows(image)) && !deadline.hasExpired()) {
        QTest::qWait(100);
        image = screenshot();
    }
    return image;
}

int OverlaySwayTest::wevFullScreenMode() {
    QList<QJsonObject> nodes{
        QJsonDocument::fromJson(sway({QStringLiteral("-t"), QStringLiteral("get_tree")})).object()};
    while (!nodes.isEmpty()) {
        const QJsonObject node = nodes.takeLast();
        if (node.value(QStringLiteral("app_id")).toString() == QLatin1String("wev")) {
            return node.value(QStringLiteral("fullscreen_mode")).toInt();
        }
        for (const char* children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
                nodes.append(child.toObject());
            }
        }
    }
    return -1;
}

bool OverlaySwayTest::pointerInWev() const {
    QFile file(folder_.filePath(QStringLiteral("wev.log")));
    const QByteArray log = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return log.lastIndexOf("wl_pointer] enter") > log.lastIndexOf("wl_pointer] leave");
}

void OverlaySwayTest::preview(QProcess& process) {
    // As the tray program would start on this desktop: DISPLAY from XWayland and no platform asked for.
    start(process, wendrel_, {QStringLiteral("preview"), QStringLiteral("edgeGlow")},
          folder_.filePath(QStringLiteral("preview.log")));
    QVERIFY(process.waitForStarted());
}

void OverlaySwayTest::initTestCase() {
    for (const char* tool : {"sway", "wev", "wayvnc", "grim", "Xwayland"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    }
    CompositorUser user;
    const QString problem = user.prepare(folder_.path());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    asNobody_ = user.asNobody;
    runtime_ = user.runtime;
    wendrel_ = user.wendrel;

    QFile config(folder_.filePath(QStringLiteral("sway-config")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("output HEADLESS-1 resolution 1280x720 position 0 0 bg #224466 solid_color\n"
                 "xwayland enable\ndefault_border none\nfocus_follows_mouse no\n");
    config.close();

    session_ = QProcessEnvironment();
    for (const char* name : {"PATH", "LANG"}) {
        session_.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
    session_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
    session_.insert(QStringLiteral("HOME"), folder_.path());
    session_.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    session_.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    session_.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    start(compositor_, QStringLiteral("sway"), {QStringLiteral("-c"), config.fileName()},
          folder_.filePath(QStringLiteral("sway.log")));
    QVERIFY(compositor_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
        !QDir(runtime_).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System).isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(runtime_).entryList({QStringLiteral("wayland-?")}, QDir::System).isEmpty(),
                             20000);
    session_.insert(QStringLiteral("SWAYSOCK"),
                    QDir(runtime_).filePath(
                        QDir(runtime_).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System).first()));
    session_.insert(QStringLiteral("WAYLAND_DISPLAY"),
                    QDir(runtime_).entryList({QStringLiteral("wayland-?")}, QDir::System).first());
    session_.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    // sway starts XWayland for the first X client and gives its children the display's name.
    const QString displayFile = folder_.filePath(QStringLiteral("display"));
    sway({QStringLiteral("exec"), QStringLiteral("echo $DISPLAY > ") + displayFile});
    QTRY_VERIFY_WITH_TIMEOUT(QFile(displayFile).size() > 1, 10000);
    QFile display(displayFile);
    QVERIFY(display.open(QIODevice::ReadOnly));
    session_.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.readAll().trimmed()));

    start(wev_, QStringLiteral("stdbuf"), {QStringLiteral("-oL"), QStringLiteral("wev")},
          folder_.filePath(QStringLiteral("wev.log")));
    QTRY_VERIFY_WITH_TIMEOUT(sway({QStringLiteral("-t"), QStringLiteral("get_tree")}).contains("\"wev\""),
                             10000);
    start(vnc_, QStringLiteral("wayvnc"),
          {QStringLiteral("-o"), QStringLiteral("HEADLESS-1"), QStringLiteral("127.0.0.1"),
           QString::number(vncPort)},
          folder_.filePath(QStringLiteral("wayvnc.log")));
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), vncPort);
            return probe.waitForConnected(200);
        }(),
        10000);
}

void OverlaySwayTest::cleanupTestCase() {
    for (QProcess* process : {&vnc_, &wev_, &compositor_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            process->waitForFinished(3000);
            process->kill();
        }
    }
}

void OverlaySwayTest::clicksPassAndFocusStays_data() {
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("over an ordinary window") << false;
    QTest::newRow("over a full-screen window") << true;
}

void OverlaySwayTest::clicksPassAndFocusStays() {
    QFETCH(bool, fullScreen);
    sway({QStringLiteral("[app_id=wev] fullscreen ") +
          (fullScreen ? QStringLiteral("enable") : QStringLiteral("disable"))});
    QTRY_COMPARE_WITH_TIMEOUT(wevFullScreenMode(), fullScreen ? 1 : 0, 10000);
    const QPoint middle(firstScreen.width() / 2, firstScreen.height() / 2);
    const QImage before = settledScreenshot();
    QVERIFY(!before.isNull());

    QFile events(folder_.filePath(QStringLiteral("wev.log")));
    QVERIFY(events.open(QIODevice::ReadOnly));
    events.seek(events.size());
    QProcess shown;
    preview(shown);
    // The alert shows for seven seconds once the program has started.
    const QImage alert = screenshotWhere([middle](const QImage& image) {
        return warm(image.pixelColor(3, middle.y())) && warm(image.pixelColor(middle.x(), 3));
    });
    QVERIFY2(warm(alert.pixelColor(3, middle.y())), "no alert along the left edge");
    QVERIFY2(warm(alert.pixelColor(middle.x(), 3)), "no alert along the top edge");
    QCOMPARE(alert.pixelColor(middle), before.pixelColor(middle));

    QVERIFY(vncClick(middle, [this] { return pointerInWev(); }));
    QByteArray got;
    QTRY_VERIFY2_WITH_TIMEOUT((got += events.readAll()).contains("button: 272 (left), state: 1 (pressed)"),
                              got.constData(), 10000);
    QVERIFY2(shown.state() != QProcess::NotRunning, "the click came after the alert had gone");
    QVERIFY2(!got.contains("wl_keyboard] leave"), "the window below lost the keyboard");
    QVERIFY(shown.waitForFinished(20000));
    QCOMPARE(shown.exitCode(), 0);
    // Warning and critical passed without the window below losing the keyboard.
    QVERIFY(!events.readAll().contains("wl_keyboard] leave"));
    // sway would give the click to a whole-screen window, so the edge strips were used, and the log said
    // so once.
    QFile log(folder_.filePath(QStringLiteral("preview.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll().count("does not let clicks through"), 1);
}

void OverlaySwayTest::everyScreenGetsItsOverlay() {
    sway({QStringLiteral("[app_id=wev] fullscreen disable")});
    // A second screen of another size, right of the first (sway gives a new headless output 1920 × 1080).
    sway({QStringLiteral("create_output")});
    QTRY_COMPARE_WITH_TIMEOUT(
        QJsonDocument::fromJson(sway({QStringLiteral("-t"), QStringLiteral("get_outputs")})).array().size(),
        2, 10000);
    const QImage desktop = settledScreenshot();
    QCOMPARE(desktop.height(), 1080);
    QVERIFY(desktop.width() > firstScreen.width() + 400);
    const QRect first(QPoint(0, 0), firstScreen);
    const QRect second(firstScreen.width(), 0, desktop.width() - firstScreen.width(), 1080);
    const auto edgesOf = [](const QRect& screen) {
        const QPoint centre = screen.center();
        return QList<QPoint>{QPoint(screen.left() + 3, centre.y()), QPoint(centre.x(), screen.top() + 3),
                             QPoint(screen.right() - 3, centre.y()), QPoint(centre.x(), screen.bottom() - 3)};
    };
    QProcess shown;
    preview(shown);
    const QImage alert = screenshotWhere([&](const QImage& image) {
        const QList<QPoint> edges = edgesOf(first) + edgesOf(second);
        return image.size() == desktop.size() &&
               std::all_of(edges.begin(), edges.end(),
                           [&image](QPoint edge) { return warm(image.pixelColor(edge)); });
    });
    QCOMPARE(alert.size(), desktop.size());
    // Each screen's four edges, and nothing in its middle or below the smaller one.
    for (const QRect& screen : {first, second}) {
        for (const QPoint edge : edgesOf(screen)) {
            QVERIFY2(warm(alert.pixelColor(edge)),
                     qPrintable(QStringLiteral("no alert at %1,%2").arg(edge.x()).arg(edge.y())));
        }
        QVERIFY(!warm(alert.pixelColor(screen.center())));
    }
    QVERIFY(!warm(alert.pixelColor(first.center().x(), first.bottom() + 100)));
    QVERIFY(shown.waitForFinished(20000));
}

QTEST_GUILESS_MAIN(OverlaySwayTest)
#include "tst_overlaysway.moc"
