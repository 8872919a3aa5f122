#include "common/Settings.h"
#include "common/TimerSource.h"
#include "panel/ui/PanelWindow.h"
#include "tray/SystemTrayIcon.h"
#include "ui/ViewSnapshot.h"

#include <QApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <QTest>
#include <memory>

namespace {

// Runs a short X tool and gives its standard output; fails the test when it does not finish.
QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        qWarning() << program << arguments << "failed:" << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The window the window manager calls active, as xprop prints it ("window id # 0x400007").
QString activeWindow() {
    return runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")})
        .section(QLatin1Char('#'), 1)
        .trimmed();
}

// The window that has the keyboard.
quint64 keyboardFocus() {
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).toULongLong();
}

void click(QPoint at) {
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

// The tray icon and the panel on an X server with a real window manager (openbox) and a real XEmbed
// tray (trayer at the top right), both started once for all cases; another application's window
// (xmessage) stands beside them.
class TrayDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void iconAppearsInTheTray();
    void clickingTheIconTogglesThePanelUnderIt();
    void clickOnAnotherWindowClosesOnlyWhenAllowed_data();
    void clickOnAnotherWindowClosesOnlyWhenAllowed();
    void openingWithoutFocusLeavesTheActiveWindow_data();
    void openingWithoutFocusLeavesTheActiveWindow();

private:
    QProcess windowManager_;
    QProcess tray_;
    QProcess other_;
    QString otherWindow_;
    EventLoopTimers timers_;
    MemorySettings settings_;
    std::unique_ptr<SystemTrayIcon> item_;
    std::unique_ptr<PanelWindow> panel_;
};

void TrayDesktopTest::initTestCase() {
    ViewSnapshot::useSoftwareRenderer();
    settings_.registerDefaults(SettingsKeys::registeredDefaults());

    windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY2(windowManager_.waitForStarted(), "openbox is not installed");
    QTRY_VERIFY_WITH_TIMEOUT(!runTool(QStringLiteral("xprop"),
                                      {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                                  .contains(QLatin1String("not found")),
                             10000);

    tray_.start(QStringLiteral("trayer"),
                {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                 QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                 QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                 QStringLiteral("true"), QStringLiteral("--SetPartialStrut"), QStringLiteral("true")});
    QVERIFY2(tray_.waitForStarted(), "trayer is not installed");
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);

    other_.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("400x200+100+500"),
                                              QStringLiteral("Another application")});
    QVERIFY2(other_.waitForStarted(), "xmessage is not installed");
    otherWindow_ = runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                       QStringLiteral("--onlyvisible"),
                                                       QStringLiteral("--class"), QStringLiteral("Xmessage")})
                       .section(QLatin1Char('\n'), 0, 0);
    QVERIFY(!otherWindow_.isEmpty());
}

void TrayDesktopTest::cleanupTestCase() {
    for (QProcess* process : {&other_, &tray_, &windowManager_}) {
        process->terminate();
        process->waitForFinished(3000);
    }
}

void TrayDesktopTest::init() {
    panel_ = std::make_unique<PanelWindow>([](QQmlEngine&) {
        auto content = std::make_unique<QQuickItem>();
        content->setImplicitWidth(340);
        content->setImplicitHeight(200);
        return content;
    });
    item_ = std::make_unique<SystemTrayIcon>(timers_, settings_,
                                             SystemTrayIcon::Actions{.click =
                                                                         [this] {
                                                                             if (panel_->isShown()) {
                                                                                 panel_->close();
                                                                             } else {
                                                                                 panel_->show(
                                                                                     item_->geometry(), true);
                                                                             }
                                                                         },
                                                                     .open = {},
                                                                     .settings = {},
                                                                     .quit = {}});
    // Docked: the icon leaves the corner where it is made for the tray's top right, and the tray has
    // given it its size (it may sit at the screen's edge for a moment before).
    QTRY_VERIFY_WITH_TIMEOUT(item_->geometry().left() > 0 && item_->geometry().width() >= 16, 10000);
}

void TrayDesktopTest::cleanup() {
    item_.reset();
    panel_.reset();
    // The tray lets go of the icon before the next case docks a new one.
    QTest::qWait(200);
}

void TrayDesktopTest::iconAppearsInTheTray() {
    const QRect icon = item_->geometry();
    // trayer sits at the top right corner of the 1920 × 1080 screen, 24 pixels high.
    QVERIFY2(icon.top() >= 0 && icon.bottom() < 24, qPrintable(QStringLiteral("top %1").arg(icon.top())));
    QVERIFY2(icon.right() < 1920 && icon.left() > 1600,
             qPrintable(QStringLiteral("left %1").arg(icon.left())));
    QVERIFY(item_->trayIcon().isVisible());
}

void TrayDesktopTest::clickingTheIconTogglesThePanelUnderIt() {
    const QRect icon = item_->geometry();
    click(icon.center());
    QTRY_VERIFY_WITH_TIMEOUT(panel_->isShown(), 5000);
    QVERIFY(QTest::qWaitForWindowExposed(&panel_->window()));
    QVERIFY(panel_->watchesRawClicks());

    // 6 points under the icon, pushed left of the screen's right edge by 8 points.
    const QRectF frame = panel_->frame();
    QCOMPARE(frame.top(), double(icon.bottom() + 1 + 6));
    QCOMPARE(frame.right(), 1920.0 - 8);
    const QRect window = panel_->window().geometry();
    QVERIFY2(window.contains(frame.toRect()), "the window manager moved the panel");
    QTRY_VERIFY_WITH_TIMEOUT(panel_->window().isActive(), 5000);

    // A second click on the icon closes it: the click does not count as one outside that closes the
    // panel only for the icon to open it again.
    click(icon.center());
    QTRY_VERIFY_WITH_TIMEOUT(!panel_->isShown(), 5000);
    QTest::qWait(300);
    QVERIFY(!panel_->isShown());
}

void TrayDesktopTest::clickOnAnotherWindowClosesOnlyWhenAllowed_data() {
    QTest::addColumn<bool>("dismisses");
    QTest::addColumn<bool>("takeFocus");
    QTest::newRow("allowed, opened with focus") << true << true;
    QTest::newRow("allowed, opened without focus") << true << false;
    QTest::newRow("not allowed") << false << true;
}

void TrayDesktopTest::clickOnAnotherWindowClosesOnlyWhenAllowed() {
    QFETCH(bool, dismisses);
    QFETCH(bool, takeFocus);
    panel_->setDismissesOnClickOutside(dismisses);
    panel_->show(item_->geometry(), takeFocus);
    QVERIFY(QTest::qWaitForWindowExposed(&panel_->window()));
    // A click on the panel itself keeps it.
    click(panel_->frame().center().toPoint());
    QTest::qWait(300);
    QVERIFY(panel_->isShown());

    click(QPoint(300, 600));
    if (dismisses) {
        QTRY_VERIFY_WITH_TIMEOUT(!panel_->isShown(), 5000);
    } else {
        QTest::qWait(500);
        QVERIFY(panel_->isShown());
    }
}

void TrayDesktopTest::openingWithoutFocusLeavesTheActiveWindow_data() {
    QTest::addColumn<bool>("takeFocus");
    QTest::newRow("without focus") << false;
    QTest::newRow("with focus") << true;
}

void TrayDesktopTest::openingWithoutFocusLeavesTheActiveWindow() {
    QFETCH(bool, takeFocus);
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), otherWindow_});
    const QString before = activeWindow();
    QCOMPARE(before.toULongLong(nullptr, 16), otherWindow_.toULongLong());

    panel_->show(item_->geometry(), takeFocus);
    QVERIFY(QTest::qWaitForWindowExposed(&panel_->window()));
    if (takeFocus) {
        QTRY_COMPARE_WITH_TIMEOUT(keyboardFocus(), quint64(panel_->window().winId()), 5000);
        // Qt learns of the focus from the X server's FocusIn event, a moment after the server moved it.
        QTRY_VERIFY_WITH_TIMEOUT(panel_->window().isActive(), 5000);
    } else {
        QTest::qWait(500);
        QCOMPARE(activeWindow(), before);
        QCOMPARE(keyboardFocus(), otherWindow_.toULongLong());
        QVERIFY(!panel_->window().isActive());
    }
}

int main(int argc, char* argv[]) {
    // The XEmbed tray: no session bus, so no StatusNotifierItem host can be found.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/wendrel-test-bus");
    QApplication application(argc, argv);
    TrayDesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_traydesktop.moc"
