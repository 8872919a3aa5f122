#include "common/Colors.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "support/ShownToolTip.h"
#include "tray/SystemTrayIcon.h"
#include "tray/TrayIconImage.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

const Instant start = Instant::fromSecondsSince1970(1765879200.0);

// A tray icon on a simulated clock, with the settings' registered defaults.
struct TrayFixture {
    SimulatedClock clock{start};
    MemorySettings settings;
    std::unique_ptr<SystemTrayIcon> item;
    QStringList called;

    TrayFixture() {
        settings.registerDefaults(SettingsKeys::registeredDefaults());
        item =
            std::make_unique<SystemTrayIcon>(clock, settings,
                                             SystemTrayIcon::Actions{
                                                 .click = [this] { called << QStringLiteral("click"); },
                                                 .open = [this] { called << QStringLiteral("open"); },
                                                 .settings = [this] { called << QStringLiteral("settings"); },
                                                 .quit = [this] { called << QStringLiteral("quit"); },
                                             });
    }

    // Lets `frames` spin frames pass.
    void frames(int count) { clock.advanceTo(clock.now() + count * SystemTrayIcon::spinInterval + 1e-6); }
};

QImage shownImage(const SystemTrayIcon& item) {
    const QIcon icon = item.trayIcon().icon();
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QImage() : icon.pixmap(sizes.first()).toImage();
}

} // namespace

class SystemTrayIconTest : public QObject {
    Q_OBJECT
private slots:
    void spinTurnsFifteenDegreesAFrameAndContinuesAcrossStarts_data();
    void spinTurnsFifteenDegreesAFrameAndContinuesAcrossStarts();
    void stopReturnsTheIdleIcon_data();
    void stopReturnsTheIdleIcon();
    void iconShowsWhatWasAskedFor();
    void countdownGoesIntoTheTooltip_data();
    void countdownGoesIntoTheTooltip();
    void countdownStaysOutOfASquareTraysIcon();
    void spinReplacesTheIconInsteadOfAddingToIt();
    void spinShowsEachTurnDrawnOnce();
    void contextMenuReachesItsActions_data();
    void contextMenuReachesItsActions();
};

// Each step: "start COLOR" (red, yellow), "stop", or a number of frames to let pass.
void SystemTrayIconTest::spinTurnsFifteenDegreesAFrameAndContinuesAcrossStarts_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QString>("color");
    QTest::newRow("three frames") << QStringList{"start yellow", "3"} << 45.0 << "yellow";
    QTest::newRow("a second start continues from the last angle")
        << QStringList{"start yellow", "3", "start red", "2"} << 75.0 << "red";
    QTest::newRow("a start alone does not turn")
        << QStringList{"start yellow", "2", "start red"} << 30.0 << "yellow";
    QTest::newRow("a whole turn wraps to the start") << QStringList{"start red", "25"} << 15.0 << "red";
    QTest::newRow("stop forgets the angle")
        << QStringList{"start red", "5", "stop", "start red", "1"} << 15.0 << "red";
}

void SystemTrayIconTest::spinTurnsFifteenDegreesAFrameAndContinuesAcrossStarts() {
    QFETCH(QStringList, steps);
    QFETCH(double, angle);
    QFETCH(QString, color);
    TrayFixture tray;
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1String("start "))) {
            tray.item->startSpinning(*SystemColors::byName(step.mid(6)));
        } else if (step == QLatin1String("stop")) {
            tray.item->stopSpinning();
        } else {
            tray.frames(step.toInt());
        }
    }
    QCOMPARE(tray.item->spinAngle(), angle);
    QVERIFY(tray.item->isSpinning());
    QCOMPARE(tray.item->shown().beaconColor, SystemColors::byName(color));
    QCOMPARE(tray.item->shown().angle, std::optional<double>(angle));
}

void SystemTrayIconTest::stopReturnsTheIdleIcon_data() {
    QTest::addColumn<bool>("spinning");
    QTest::addColumn<bool>("stillBeacon");
    QTest::newRow("while spinning") << true << false;
    QTest::newRow("with the still beacon of a wrap-up") << false << true;
    QTest::newRow("when idle already") << false << false;
}

void SystemTrayIconTest::stopReturnsTheIdleIcon() {
    QFETCH(bool, spinning);
    QFETCH(bool, stillBeacon);
    TrayFixture tray;
    const QImage idle = shownImage(*tray.item);
    if (spinning) {
        tray.item->startSpinning(SystemColors::yellow());
        tray.frames(4);
    }
    if (stillBeacon) {
        tray.item->setIcon(SystemColors::orange());
    }
    tray.item->stopSpinning();
    QVERIFY(!tray.item->isSpinning());
    QCOMPARE(tray.item->spinAngle(), 0.0);
    TrayIconImage idleImage;
    idleImage.dark = tray.item->shown().dark;
    QCOMPARE(tray.item->shown(), idleImage);
    QCOMPARE(shownImage(*tray.item), idle);
    // No frame comes after the stop.
    tray.frames(3);
    QCOMPARE(tray.item->shown().beaconColor, std::nullopt);
}

// The tray gets the image of what was asked for: the drawn beacon at its angle, or the idle symbol.
void SystemTrayIconTest::iconShowsWhatWasAskedFor() {
    TrayFixture tray;
    const qreal ratio = qApp->devicePixelRatio();
    const QImage idle = shownImage(*tray.item);
    QCOMPARE(idle.size(), (TrayIconImage{}.render(ratio).size()));

    tray.item->setIcon(SystemColors::red(), 90);
    TrayIconImage beacon;
    beacon.beaconColor = SystemColors::red();
    beacon.angle = 90.0;
    const QImage expected = beacon.render(ratio);
    QCOMPARE(shownImage(*tray.item).convertToFormat(QImage::Format_ARGB32_Premultiplied),
             expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QVERIFY(shownImage(*tray.item) != idle);
}

void SystemTrayIconTest::countdownGoesIntoTheTooltip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("minutes") << " 2m"
                             << "Design review"
                             << "Design review in 2m";
    QTest::newRow("seconds") << " 42s"
                             << "Standup"
                             << "Standup in 42s";
    QTest::newRow("untitled meeting") << " 10m"
                                      << ""
                                      << "Next meeting in 10m";
    // Qt's tool tips read markup: a title's image or bold would show as such, a file: image embedded.
    QTest::newRow("title that looks like markup") << " 2m"
                                                  << "<img src=\"file:///etc/x.png\"><b>R&D</b>"
                                                  << "<img src=\"file:///etc/x.png\"><b>R&D</b> in 2m";
    QTest::newRow("no countdown") << ""
                                  << ""
                                  << "Wendrel";
}

void SystemTrayIconTest::countdownGoesIntoTheTooltip() {
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, tooltip);
    TrayFixture tray;
    tray.item->setCountdown(QStringLiteral(" 5m"), QStringLiteral("Earlier"));
    tray.item->setCountdown(text, title);
    QCOMPARE(tray.item->countdown(), text);
    QCOMPARE(shownAsToolTip(tray.item->trayIcon().toolTip()), tooltip);
}

// Without a StatusNotifierItem host the tray gives the icon a square: the text would only shrink it.
void SystemTrayIconTest::countdownStaysOutOfASquareTraysIcon() {
    TrayFixture tray;
    QVERIFY(!tray.item->trayShowsWideIcons());
    tray.item->setCountdown(QStringLiteral(" 2m"), QStringLiteral("Design review"));
    QCOMPARE(tray.item->shown().countdown, QString());
    QCOMPARE(shownImage(*tray.item).size(), TrayIconImage{}.render(qApp->devicePixelRatio()).size());
}

// Thirty frames a second for as long as an alert lasts: every frame replaces the icon's one image.
void SystemTrayIconTest::spinReplacesTheIconInsteadOfAddingToIt() {
    TrayFixture tray;
    tray.item->startSpinning(SystemColors::yellow());
    tray.frames(1);
    const QIcon first = tray.item->trayIcon().icon();
    tray.frames(90);
    const QIcon later = tray.item->trayIcon().icon();
    QCOMPARE(later.availableSizes().size(), 1);
    QCOMPARE(later.availableSizes(), first.availableSizes());
    QVERIFY(later.cacheKey() != first.cacheKey());
}

void SystemTrayIconTest::contextMenuReachesItsActions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("action");
    QTest::newRow("open") << "Open Wendrel"
                          << "open";
    QTest::newRow("settings") << "Settings…"
                              << "settings";
    QTest::newRow("quit") << "Quit Wendrel"
                          << "quit";
}

void SystemTrayIconTest::contextMenuReachesItsActions() {
    QFETCH(QString, text);
    QFETCH(QString, action);
    TrayFixture tray;
    QMenu* menu = tray.item->trayIcon().contextMenu();
    QVERIFY(menu);
    QAction* entry = nullptr;
    for (QAction* candidate : menu->actions()) {
        if (candidate->text() == text) {
            entry = candidate;
        }
    }
    QVERIFY2(entry, qPrintable(text));
    entry->trigger();
    QCOMPARE(tray.called, QStringList{action});
}

// A spin shows the same 24 turns again and again: a turn seen before comes back as the icon drawn then.
void SystemTrayIconTest::spinShowsEachTurnDrawnOnce() {
    TrayFixture tray;
    tray.item->startSpinning(SystemColors::yellow());
    std::vector<qint64> firstTurn;
    for (int frame = 0; frame < 48; ++frame) {
        tray.frames(1);
        const qint64 shown = tray.item->trayIcon().icon().cacheKey();
        if (frame < 24) {
            firstTurn.push_back(shown);
        } else {
            QCOMPARE(shown, firstTurn[static_cast<size_t>(frame - 24)]);
        }
    }
    QVERIFY(firstTurn[0] != firstTurn[1]);
    // Red is another beacon: drawn anew.
    tray.item->startSpinning(SystemColors::red());
    tray.frames(1);
    QVERIFY(std::find(firstTurn.begin(), firstTurn.end(), tray.item->trayIcon().icon().cacheKey()) ==
            firstTurn.end());
}

QTEST_MAIN(SystemTrayIconTest)
#include "tst_systemtrayicon.moc"
