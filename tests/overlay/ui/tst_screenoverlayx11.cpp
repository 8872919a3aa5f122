#include "common/Colors.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "customeffects/CustomEffectStore.h"
#include "fakes/RecordingSystemServices.h"
#include "overlay/ui/ScreenOverlay.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace {

const Instant start = Instant::fromSecondsSince1970(1772445600.0);
const QColor belowColor(0x20, 0x40, 0xC0);

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_connection_t* xcb() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root() {
    return xcb_setup_roots_iterator(xcb_get_setup(xcb())).data->root;
}

xcb_atom_t atom(const char* name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(xcb(), xcb_intern_atom(xcb(), 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

QList<quint32> windowProperty(xcb_window_t window, const char* name) {
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        xcb(), xcb_get_property(xcb(), 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
    QList<quint32> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
        values = QList<quint32>(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }
    return values;
}

QRegion shape(xcb_window_t window, xcb_shape_kind_t kind) {
    const ReplyPtr<xcb_shape_get_rectangles_reply_t> reply(
        xcb_shape_get_rectangles_reply(xcb(), xcb_shape_get_rectangles(xcb(), window, kind), nullptr));
    QRegion region;
    if (reply) {
        const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply.get());
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i) {
            region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        }
    }
    return region;
}

// The top-level windows mapped on the root, bottom to top.
QList<xcb_window_t> mappedStack() {
    const ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(xcb(), xcb_query_tree(xcb(), root()), nullptr));
    QList<xcb_window_t> stack;
    if (!tree) {
        return stack;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(xcb(), xcb_get_window_attributes(xcb(), children[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
            stack.append(children[i]);
        }
    }
    return stack;
}

bool overrideRedirect(xcb_window_t window) {
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(xcb(), xcb_get_window_attributes(xcb(), window), nullptr));
    return attributes && attributes->override_redirect != 0;
}

// The deepest window under the pointer, as the X server routes pointer events.
xcb_window_t windowUnderPointer() {
    xcb_window_t window = root();
    for (int depth = 0; depth < 16; ++depth) {
        const ReplyPtr<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(xcb(), xcb_query_pointer(xcb(), window), nullptr));
        if (!reply || reply->child == XCB_WINDOW_NONE) {
            break;
        }
        window = reply->child;
    }
    return window;
}

// What the screen shows, composited.
QImage screenImage() {
    const QSize size = QGuiApplication::primaryScreen()->size();
    const ReplyPtr<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        xcb(),
        xcb_get_image(xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, root(), 0, 0, size.width(), size.height(), ~0u),
        nullptr));
    if (!reply || reply->depth != 24) {
        return {};
    }
    return QImage(xcb_get_image_data(reply.get()), size.width(), size.height(), QImage::Format_RGB32).copy();
}

QPoint origin(xcb_window_t window) {
    const ReplyPtr<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        xcb(), xcb_translate_coordinates(xcb(), window, root(), 0, 0), nullptr));
    return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
}

// The user's work: a window of one colour that counts the clicks it gets.
class WorkWindow : public QRasterWindow {
public:
    int presses = 0;
    QPoint lastPress;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), belowColor); }
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        lastPress = event->position().toPoint();
    }
};

} // namespace

// The overlay on a real X server with a window manager, without and then with a compositing manager:
// how the window manager sees its windows, whether input reaches the window below, and what the screen
// shows.
class ScreenOverlayX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void onTheDesktop_data();
    void onTheDesktop();
    void keepsItsWindowFromWarningToCritical();
    void staysAboveAFullScreenWindowRaisedAfterIt();

private:
    void startCompositor();

    QTemporaryDir startupMarker_;
    QProcess windowManager_;
    QProcess compositor_;
    std::unique_ptr<WorkWindow> work_;
    MemorySettings settings_;
    RecordingSystemServices services_;
    QTemporaryDir effectsFolder_;
    CustomEffectStore effects_{effectsFolder_.path()};
};

void ScreenOverlayX11Test::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // openbox runs its start-up command once it manages windows; a window mapped earlier may be lost.
    const QString ready = startupMarker_.filePath(QStringLiteral("openbox-ready"));
    windowManager_.start(
        QStringLiteral("openbox"),
        {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
    QVERIFY2(windowManager_.waitForStarted(), "openbox is not installed");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), 10000);

    work_ = std::make_unique<WorkWindow>();
    work_->setGeometry(QGuiApplication::primaryScreen()->geometry());
    work_->show();
    QVERIFY(QTest::qWaitForWindowExposed(work_.get(), 20000));
    // A click gives it the focus, as the user's window has it.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}), 0);
    QTRY_COMPARE(windowProperty(root(), "_NET_ACTIVE_WINDOW"), QList<quint32>{quint32(work_->winId())});
}

void ScreenOverlayX11Test::cleanupTestCase() {
    for (QProcess* process : {&compositor_, &windowManager_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            process->waitForFinished(3000);
        }
    }
}

void ScreenOverlayX11Test::startCompositor() {
    if (compositor_.state() != QProcess::NotRunning) {
        return;
    }
    compositor_.start(QStringLiteral("xcompmgr"), {});
    QVERIFY2(compositor_.waitForStarted(), "xcompmgr is not installed");
    const QByteArray selection = "_NET_WM_CM_S0";
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const ReplyPtr<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
                xcb(), xcb_get_selection_owner(xcb(), atom(selection.constData())), nullptr));
            return owner && owner->owner != XCB_WINDOW_NONE;
        }(),
        10000);
}

void ScreenOverlayX11Test::onTheDesktop_data() {
    QTest::addColumn<bool>("compositor");
    // In this order: the compositor, once started, runs until the end.
    QTest::newRow("without a compositing manager") << false;
    QTest::newRow("with a compositing manager") << true;
}

void ScreenOverlayX11Test::onTheDesktop() {
    QFETCH(bool, compositor);
    if (compositor) {
        startCompositor();
    }
    SimulatedClock clock(start);
    ScreenOverlay tint(settings_, services_, clock, clock, effects_);
    tint.show(AlertEffect::edgeGlow, SystemColors::red(), true, start, 120);
    QCOMPARE(tint.windows().size(), 1);
    QWindow* overlay = tint.windows().constFirst();
    QVERIFY(QTest::qWaitForWindowExposed(overlay, 20000));
    const auto id = static_cast<xcb_window_t>(overlay->winId());
    const xcb_window_t workId = static_cast<xcb_window_t>(work_->winId());

    // No window manager frames, focuses or restacks it: it is the topmost window of the screen.
    QVERIFY(overrideRedirect(id));
    QTRY_VERIFY(mappedStack().endsWith(id));
    QVERIFY(!windowProperty(root(), "_NET_CLIENT_LIST_STACKING").contains(id));
    QCOMPARE(windowProperty(id, "_NET_WM_WINDOW_TYPE").value(0), atom("_NET_WM_WINDOW_TYPE_NOTIFICATION"));
    const QList<quint32> states = windowProperty(id, "_NET_WM_STATE");
    for (const char* state :
         {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        QVERIFY2(states.contains(atom(state)), state);
    }
    QCOMPARE(windowProperty(id, "_NET_WM_DESKTOP"), QList<quint32>{0xFFFFFFFF});
    // WM_HINTS: flags, then input; the input hint is set and says no.
    const QList<quint32> hints = windowProperty(id, "WM_HINTS");
    QVERIFY(hints.size() >= 2 && (hints[0] & 1) != 0);
    QCOMPARE(hints[1], 0u);
    QCOMPARE(origin(id), QPoint(0, 0));
    QCOMPARE(overlay->size(), QGuiApplication::primaryScreen()->size());
    QCOMPARE(windowProperty(root(), "_NET_ACTIVE_WINDOW"), QList<quint32>{workId});

    // Input goes through it.
    QVERIFY(shape(id, XCB_SHAPE_SK_INPUT).isEmpty());
    const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
    QCursor::setPos(middle);
    QTRY_COMPARE(windowUnderPointer(), workId);
    work_->presses = 0;
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}), 0);
    QTRY_COMPARE(work_->presses, 1);
    QCOMPARE(work_->mapToGlobal(work_->lastPress), middle);
    QCOMPARE(windowProperty(root(), "_NET_ACTIVE_WINDOW"), QList<quint32>{workId});

    // What the screen shows: the work untouched in the middle, the alert along the edge.
    const QRegion band = OverlayEffectWindow::borderBand(overlay->size());
    QCOMPARE(shape(id, XCB_SHAPE_SK_BOUNDING), compositor ? QRegion(QRect(QPoint(), overlay->size())) : band);
    QTest::qWait(500);
    const QImage screen = screenImage();
    QVERIFY(!screen.isNull());
    const QPoint edge(3, middle.y());
    QCOMPARE(screen.pixelColor(middle), belowColor);
    QCOMPARE(screen.pixelColor(overlay->width() / 3, middle.y()), belowColor);
    const QColor alert = screen.pixelColor(edge);
    // Every colour of the glow is mostly red; the window below is blue.
    QVERIFY2(alert.red() > belowColor.red() + 60, qPrintable(alert.name()));

    tint.hide();
    QTRY_VERIFY(!mappedStack().contains(id));
    QTest::qWait(300);
    QCOMPARE(screenImage().pixelColor(edge), belowColor);
}

void ScreenOverlayX11Test::keepsItsWindowFromWarningToCritical() {
    SimulatedClock clock(start);
    ScreenOverlay overlay(settings_, services_, clock, clock, effects_);
    overlay.show(AlertEffect::edgeGlow, SystemColors::orange(), false, start, 120);
    QCOMPARE(overlay.windows().size(), 1);
    QWindow* warning = overlay.windows().constFirst();
    QVERIFY(QTest::qWaitForWindowExposed(warning, 20000));
    const auto id = static_cast<xcb_window_t>(warning->winId());

    overlay.show(AlertEffect::edgeGlow, SystemColors::red(), true, start, 120);
    QCOMPARE(overlay.windows(), QList<QWindow*>{warning});
    QCOMPARE(static_cast<xcb_window_t>(warning->winId()), id);
    const auto* drawn = qobject_cast<OverlayEffectWindow*>(warning);
    QVERIFY(drawn != nullptr);
    QVERIFY(drawn->animation().critical);
    QCOMPARE(drawn->animation().color, SystemColors::red());
    QCOMPARE(windowProperty(root(), "_NET_ACTIVE_WINDOW"), QList<quint32>{quint32(work_->winId())});

    // Another effect is drawn by a window made for it.
    overlay.show(AlertEffect::radar, SystemColors::red(), true, start, 120);
    QCOMPARE(overlay.windows().size(), 1);
    QCOMPARE(qobject_cast<OverlayEffectWindow*>(overlay.windows().constFirst())->animation().effect,
             AlertEffect::radar);
}

void ScreenOverlayX11Test::staysAboveAFullScreenWindowRaisedAfterIt() {
    startCompositor();
    SimulatedClock clock(start);
    ScreenOverlay overlay(settings_, services_, clock, clock, effects_);
    overlay.show(AlertEffect::edgeGlow, SystemColors::red(), true, start, 120);
    QWindow* shown = overlay.windows().constFirst();
    QVERIFY(QTest::qWaitForWindowExposed(shown, 20000));
    const auto id = static_cast<xcb_window_t>(shown->winId());
    QTRY_VERIFY(mappedStack().endsWith(id));

    // A player made full screen and raised after the alert came up.
    WorkWindow player;
    player.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&player, 20000));
    player.raise();
    player.requestActivate();
    const auto playerId = static_cast<xcb_window_t>(player.winId());
    QTRY_VERIFY(windowProperty(playerId, "_NET_WM_STATE").contains(atom("_NET_WM_STATE_FULLSCREEN")));
    QTRY_VERIFY(mappedStack().endsWith(id));
    QVERIFY(mappedStack().size() >= 2);

    // The alert shows over it, and the player keeps its clicks and its focus.
    QTest::qWait(500);
    const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
    QVERIFY2(screenImage().pixelColor(3, middle.y()).red() > belowColor.red() + 60,
             "no alert over the player");
    QCOMPARE(screenImage().pixelColor(middle), belowColor);
    QCursor::setPos(middle);
    QTRY_COMPARE(windowUnderPointer(), playerId);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}), 0);
    QTRY_COMPARE(player.presses, 1);
    QTRY_COMPARE(windowProperty(root(), "_NET_ACTIVE_WINDOW"), QList<quint32>{quint32(playerId)});
}

QTEST_MAIN(ScreenOverlayX11Test)
#include "tst_screenoverlayx11.moc"
