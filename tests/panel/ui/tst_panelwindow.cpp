#include "common/SimulatedClock.h"
#include "panel/PanelCallbacks.h"
#include "panel/PanelModel.h"
#include "panel/ui/PanelPlacement.h"
#include "panel/ui/PanelViews.h"
#include "panel/ui/PanelWindow.h"
#include "ui/ViewSnapshot.h"

#include <QCursor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

namespace {

// A content item of a given size, whose size the test changes.
PanelWindow::ContentFactory sizedContent(QSizeF size, QQuickItem** made) {
    return [size, made](QQmlEngine&) {
        auto item = std::make_unique<QQuickItem>();
        item->setImplicitWidth(size.width());
        item->setImplicitHeight(size.height());
        *made = item.get();
        return item;
    };
}

// The offscreen platform has one screen of 800 × 600 points with nothing taken by panels.
const QRect trayIcon(400, 4, 24, 24);

} // namespace

class PanelWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void contentIsMadeOnTheFirstShow();
    void placement_data();
    void placement();
    void withoutIconFollowsThePointerOnlyWhenClicked_data();
    void withoutIconFollowsThePointerOnlyWhenClicked();
    void relayoutFollowsChangesOverHalfAPoint_data();
    void relayoutFollowsChangesOverHalfAPoint();
    void relayoutOfAHiddenPanelDoesNothing();
    void focusIsTakenOnlyWhenAsked_data();
    void focusIsTakenOnlyWhenAsked();
    void clicksOutsideCloseOnlyWhenAllowed_data();
    void clicksOutsideCloseOnlyWhenAllowed();
    void returnPressesTheDefaultButton();
    void escapeClosesOnlyWhenClicksElsewhereWould_data();
    void escapeClosesOnlyWhenClicksElsewhereWould();
};

void PanelWindowTest::initTestCase() {
    ViewSnapshot::useSoftwareRenderer();
}

void PanelWindowTest::contentIsMadeOnTheFirstShow() {
    PanelModel model;
    SimulatedClock clock(Instant::fromSecondsSince1970(1765879200.0));
    PanelViews::Setup setup;
    setup.model = &model;
    setup.clock = &clock;
    int made = 0;
    PanelWindow panel([&setup, &made](QQmlEngine& engine) {
        ++made;
        return PanelViews::createPanelView(engine, setup);
    });
    QCOMPARE(made, 0);

    panel.show(trayIcon, true);
    QVERIFY(QTest::qWaitForWindowExposed(&panel.window()));
    QCOMPARE(made, 1);
    QQuickItem* content = panel.content();
    QVERIFY(content);
    QCOMPARE(content->window(), &panel.window());
    QVERIFY(content->isVisible());
    // The window opened at the content's own size, not the empty panel's.
    const QSizeF size(content->implicitWidth(), content->implicitHeight());
    QVERIFY(size.width() > 0 && size.height() > 0);
    QCOMPARE(panel.frame().size(), size);
    QCOMPARE(content->size(), size);

    panel.close();
    panel.show(trayIcon, false);
    QCOMPARE(made, 1);
    QCOMPARE(panel.content(), content);
}

void PanelWindowTest::placement_data() {
    QTest::addColumn<std::optional<QRectF>>("anchor");
    QTest::addColumn<std::optional<QPointF>>("pointer");
    QTest::addColumn<QRectF>("screen");
    QTest::addColumn<QRectF>("available");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QRectF>("frame");

    const QRectF screen(0, 0, 1920, 1080);
    const QRectF underTopBar(0, 30, 1920, 1050);
    const QRectF aboveBottomBar(0, 0, 1920, 1050);
    const QSizeF panel(340, 200);
    const std::optional<QPointF> noPointer;
    QTest::newRow("centred under the icon") << std::optional<QRectF>(QRectF(900, 4, 24, 24)) << noPointer
                                            << screen << underTopBar << panel << QRectF(742, 34, 340, 200);
    QTest::newRow("icon at the left edge keeps 8 points")
        << std::optional<QRectF>(QRectF(0, 4, 24, 24)) << noPointer << screen << underTopBar << panel
        << QRectF(8, 34, 340, 200);
    QTest::newRow("icon at the right edge keeps 8 points")
        << std::optional<QRectF>(QRectF(1896, 4, 24, 24)) << noPointer << screen << underTopBar << panel
        << QRectF(1572, 34, 340, 200);
    QTest::newRow("wider than the screen: the right clamp wins")
        << std::optional<QRectF>(QRectF(900, 4, 24, 24)) << noPointer << screen << underTopBar
        << QSizeF(2000, 200) << QRectF(-88, 34, 2000, 200);
    QTest::newRow("bottom tray: above the icon")
        << std::optional<QRectF>(QRectF(1700, 1054, 24, 24)) << noPointer << screen << aboveBottomBar << panel
        << QRectF(1542, 848, 340, 200);
    QTest::newRow("too tall to fit under the pointer: kept above the bottom bar")
        << std::optional<QRectF>() << std::optional<QPointF>(QPointF(1742, 500)) << screen << aboveBottomBar
        << QSizeF(340, 600) << QRectF(1572, 450, 340, 600);
    QTest::newRow("taller than the available area: the top wins")
        << std::optional<QRectF>(QRectF(900, 4, 24, 24)) << noPointer << screen << underTopBar
        << QSizeF(340, 1200) << QRectF(742, 30, 340, 1200);
    QTest::newRow("icon on a second screen")
        << std::optional<QRectF>(QRectF(1922, 2, 20, 20)) << noPointer << QRectF(1920, 0, 1280, 1024)
        << QRectF(1920, 24, 1280, 1000) << panel << QRectF(1928, 28, 340, 200);
    QTest::newRow("no icon geometry: under the pointer")
        << std::optional<QRectF>() << std::optional<QPointF>(QPointF(500, 12)) << screen << underTopBar
        << panel << QRectF(330, 18, 340, 200);
    QTest::newRow("an empty icon geometry counts as none")
        << std::optional<QRectF>(QRectF(0, 0, 0, 0)) << std::optional<QPointF>(QPointF(500, 12)) << screen
        << underTopBar << panel << QRectF(330, 18, 340, 200);
    QTest::newRow("neither: the top right of the available area")
        << std::optional<QRectF>() << noPointer << screen << underTopBar << panel
        << QRectF(1572, 36, 340, 200);
}

void PanelWindowTest::placement() {
    QFETCH(std::optional<QRectF>, anchor);
    QFETCH(std::optional<QPointF>, pointer);
    QFETCH(QRectF, screen);
    QFETCH(QRectF, available);
    QFETCH(QSizeF, size);
    QFETCH(QRectF, frame);
    const PanelPlacement placement{anchor, pointer, screen, available};
    QCOMPARE(placement.frame(size), frame);
}

void PanelWindowTest::withoutIconFollowsThePointerOnlyWhenClicked_data() {
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<QRectF>("frame");
    // The pointer rests at (200, 300) on the 800 × 600 screen.
    QTest::newRow("opened by a click: under the pointer") << true << QRectF(30, 306, 340, 200);
    QTest::newRow("opened by itself: the top right corner") << false << QRectF(452, 6, 340, 200);
}

void PanelWindowTest::withoutIconFollowsThePointerOnlyWhenClicked() {
    QFETCH(bool, clicked);
    QFETCH(QRectF, frame);
    QCursor::setPos(200, 300);
    QCOMPARE(QCursor::pos(), QPoint(200, 300));
    QQuickItem* content = nullptr;
    PanelWindow panel(sizedContent(QSizeF(340, 200), &content));
    panel.show(QRect(), clicked);
    QCOMPARE(panel.frame(), frame);
}

void PanelWindowTest::relayoutFollowsChangesOverHalfAPoint_data() {
    QTest::addColumn<QSizeF>("change");
    QTest::addColumn<bool>("resizes");
    QTest::newRow("0.4 points taller") << QSizeF(0, 0.4) << false;
    QTest::newRow("0.5 points wider and taller") << QSizeF(0.5, 0.5) << false;
    QTest::newRow("1 point taller") << QSizeF(0, 1) << true;
    QTest::newRow("1 point wider") << QSizeF(1, 0) << true;
    QTest::newRow("60 points shorter") << QSizeF(0, -60) << true;
}

void PanelWindowTest::relayoutFollowsChangesOverHalfAPoint() {
    QFETCH(QSizeF, change);
    QFETCH(bool, resizes);
    QQuickItem* content = nullptr;
    PanelWindow panel(sizedContent(QSizeF(340, 200), &content));
    panel.show(trayIcon, false);
    const QRectF before = panel.frame();
    QCOMPARE(before.size(), QSizeF(340, 200));

    content->setImplicitWidth(340 + change.width());
    content->setImplicitHeight(200 + change.height());
    panel.relayout();
    QCOMPARE(panel.isResizing(), resizes);
    if (!resizes) {
        QCOMPARE(panel.frame(), before);
        return;
    }
    // Midway the panel is between the two sizes; at the end it has the new one, its top edge unmoved.
    QTest::qWait(100);
    QVERIFY(panel.isResizing());
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isResizing(), 2000);
    QCOMPARE(panel.frame(), QRectF(before.topLeft(), QSizeF(340 + change.width(), 200 + change.height())));
    const double margin = (panel.window().width() - panel.frame().width()) / 2;
    QCOMPARE(panel.window().geometry().top(), qRound(before.top() - margin));
}

void PanelWindowTest::relayoutOfAHiddenPanelDoesNothing() {
    QQuickItem* content = nullptr;
    PanelWindow panel(sizedContent(QSizeF(340, 200), &content));
    panel.show(trayIcon, false);
    panel.close();
    const QRectF before = panel.frame();
    content->setImplicitHeight(260);
    panel.relayout();
    QVERIFY(!panel.isResizing());
    QCOMPARE(panel.frame(), before);
    QVERIFY(!panel.isShown());
}

void PanelWindowTest::focusIsTakenOnlyWhenAsked_data() {
    QTest::addColumn<QList<bool>>("opens"); // takeFocus of each show, in order
    QTest::newRow("without focus") << QList<bool>{false};
    QTest::newRow("with focus") << QList<bool>{true};
    QTest::newRow("with focus after an opening without") << QList<bool>{false, true};
    QTest::newRow("without focus after an opening with") << QList<bool>{true, false};
}

void PanelWindowTest::focusIsTakenOnlyWhenAsked() {
    QFETCH(QList<bool>, opens);
    QQuickItem* content = nullptr;
    PanelWindow panel(sizedContent(QSizeF(340, 200), &content));
    for (const bool takeFocus : opens) {
        panel.close();
        panel.show(trayIcon, takeFocus);
    }
    const bool focus = opens.last();
    QVERIFY(panel.isShown());
    QCOMPARE(bool(panel.window().flags() & Qt::WindowDoesNotAcceptFocus), !focus);
    QCOMPARE(panel.window().property("_q_showWithoutActivating").toBool(), !focus);
    // The offscreen platform activates every window it shows; whether the desktop keeps its active window
    // is checked under a real window manager.
    if (focus) {
        QVERIFY(QTest::qWaitForWindowActive(&panel.window()));
    }
}

void PanelWindowTest::clicksOutsideCloseOnlyWhenAllowed_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("dismisses");
    QTest::addColumn<bool>("closes");
    // The panel lies at (242, 34) to (582, 234), under the icon at (400, 4) to (424, 28).
    QTest::newRow("elsewhere") << QPoint(100, 500) << true << true;
    QTest::newRow("elsewhere, dismissal off") << QPoint(100, 500) << false << false;
    QTest::newRow("on the panel") << QPoint(300, 100) << true << false;
    QTest::newRow("on the tray icon") << QPoint(410, 15) << true << false;
    QTest::newRow("just beside the panel") << QPoint(590, 100) << true << true;
}

void PanelWindowTest::clicksOutsideCloseOnlyWhenAllowed() {
    QFETCH(QPoint, at);
    QFETCH(bool, dismisses);
    QFETCH(bool, closes);
    QQuickItem* content = nullptr;
    PanelWindow panel(sizedContent(QSizeF(340, 200), &content));
    panel.setDismissesOnClickOutside(dismisses);
    panel.show(trayIcon, false);
    QCOMPARE(panel.frame(), QRectF(242, 34, 340, 200));
    panel.pointerPressed(at);
    QCOMPARE(panel.isShown(), !closes);
    // The setting outlives closing and opening.
    panel.show(trayIcon, true);
    QCOMPARE(panel.dismissesOnClickOutside(), dismisses);
}

// With focus, Return presses the alert's primary button: it joins a meeting with a link and records one
// without a link as joined in person.
void PanelWindowTest::returnPressesTheDefaultButton() {
    PanelModel model;
    const Meeting meeting{QStringLiteral("review|1765879200.0"), QStringLiteral("Design review"),
                          Instant::fromSecondsSince1970(1765879200.0),
                          Instant::fromSecondsSince1970(1765881000.0),
                          JoinLink::fromUrl(QUrl(QStringLiteral("https://us02web.zoom.us/j/81234567890")))};
    QVERIFY(meeting.joinLink);
    model.setLevel(AlertLevel::warning);
    model.setMeeting(meeting);
    QList<Meeting> joined;
    QList<Meeting> inPersonJoins;
    SimulatedClock clock(meeting.start - 90);
    PanelViews::Setup setup;
    setup.model = &model;
    setup.clock = &clock;
    setup.callbacks.onJoin = [&joined](const Meeting& chosen) { joined << chosen; };
    setup.callbacks.onJoinedInPerson = [&inPersonJoins](const Meeting& chosen) { inPersonJoins << chosen; };
    PanelWindow panel([&setup](QQmlEngine& engine) { return PanelViews::createPanelView(engine, setup); });
    QVERIFY(panel.content());
    panel.show(trayIcon, true);
    QVERIFY(QTest::qWaitForWindowActive(&panel.window()));
    QTest::keyClick(&panel.window(), Qt::Key_Return);
    QCOMPARE(joined, QList<Meeting>{meeting});

    Meeting inPerson = meeting;
    inPerson.joinLink.reset();
    model.setMeeting(inPerson);
    QTest::keyClick(&panel.window(), Qt::Key_Return);
    QCOMPARE(inPersonJoins, QList<Meeting>{inPerson});
    QCOMPARE(joined.size(), 1);
}

void PanelWindowTest::escapeClosesOnlyWhenClicksElsewhereWould_data() {
    QTest::addColumn<bool>("dismisses");
    QTest::newRow("no alert") << true;
    QTest::newRow("held open by an alert") << false;
}

void PanelWindowTest::escapeClosesOnlyWhenClicksElsewhereWould() {
    QFETCH(bool, dismisses);
    QQuickItem* content = nullptr;
    PanelWindow panel(sizedContent(QSizeF(340, 200), &content));
    panel.setDismissesOnClickOutside(dismisses);
    panel.show(trayIcon, true);
    QVERIFY(QTest::qWaitForWindowActive(&panel.window()));
    QTest::keyClick(&panel.window(), Qt::Key_Escape);
    QCOMPARE(panel.isShown(), !dismisses);
}

QTEST_MAIN(PanelWindowTest)
#include "tst_panelwindow.moc"
