#include "panel/ui/PanelWindow.h"

#include "panel/ui/PanelPlacement.h"
#include "platform/linux/ClickOutsideWatcher.h"
#include "ui/PanelMotion.h"
#include "ui/QmlEngineSetup.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QVariantAnimation>
#include <cmath>
#include <utility>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace {

// Whether a compositing manager runs on the X server, so translucent windows show what lies behind them.
// Elsewhere (Wayland, offscreen) windows are always composited.
bool desktopComposites() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection =
        x11 && QGuiApplication::platformName() == QLatin1String("xcb") ? x11->connection() : nullptr;
    if (!connection) {
        return true;
    }
    // The manager of the first X screen, where the program's windows are.
    const QByteArray name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr);
    if (!atom) {
        return false;
    }
    const xcb_atom_t selection = atom->atom;
    free(atom);
    if (selection == XCB_ATOM_NONE) {
        return false;
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    free(owner);
    return owned;
}

// Lets clicks on the shadow through to what lies beneath: only `region` (in the window's points) takes
// input. Only X needs this; elsewhere the whole window takes input.
void setInputRegion(QWindow& window, const QRectF& region) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection =
        x11 && QGuiApplication::platformName() == QLatin1String("xcb") ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    const qreal ratio = window.devicePixelRatio();
    const xcb_rectangle_t rectangle{static_cast<std::int16_t>(std::lround(region.x() * ratio)),
                                    static_cast<std::int16_t>(std::lround(region.y() * ratio)),
                                    static_cast<std::uint16_t>(std::lround(region.width() * ratio)),
                                    static_cast<std::uint16_t>(std::lround(region.height() * ratio))};
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         static_cast<xcb_window_t>(window.winId()), 0, 0, 1, &rectangle);
    xcb_flush(connection);
}

QQuickItem* findDefaultButton(QQuickItem* item) {
    if (!item || !item->isVisible() || !item->isEnabled()) {
        return nullptr;
    }
    if (item->property("defaultButton").toBool()) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findDefaultButton(child)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

PanelWindow::PanelWindow(ContentFactory makeContent, QObject* parent)
    : QObject(parent)
    , makeContent_(std::move(makeContent)) {
    build();
}

PanelWindow::~PanelWindow() {
    watcher_->stop();
    resize_->stop();
    frameItem_.reset();
}

void PanelWindow::build() {
    engine_ = std::make_unique<QQmlEngine>();
    setUpQmlEngine(*engine_);
    window_ = std::make_unique<QQuickWindow>();
    // Placed and stacked by the program itself, like a menu: a window manager's frame would neither keep
    // the position nor let clicks on the shadow through. Focus, when asked for, is given directly.
    window_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                      Qt::X11BypassWindowManagerHint);
    window_->setColor(Qt::transparent);
    window_->setTitle(QStringLiteral("Wendrel"));
    margin_ = desktopComposites() ? shadowMargin : 0;

    QQmlComponent frameComponent(engine_.get(),
                                 QUrl(QStringLiteral("qrc:/qt/qml/Wendrel/Panel/PanelFrame.qml")),
                                 QQmlComponent::PreferSynchronous);
    frameItem_.reset(qobject_cast<QQuickItem*>(
        frameComponent.createWithInitialProperties({{QStringLiteral("shadowMargin"), margin_}})));
    if (!frameItem_) {
        qWarning().noquote() << "Wendrel: cannot make the panel frame:" << frameComponent.errorString();
        frameItem_ = std::make_unique<QQuickItem>();
    }
    frameItem_->setParentItem(window_->contentItem());
    QObject::connect(frameItem_.get(), SIGNAL(defaultActionRequested()), this, SLOT(pressDefaultButton()));
    QObject::connect(frameItem_.get(), SIGNAL(escapeRequested()), this, SLOT(escapePressed()));

    watcher_ = std::make_unique<ClickOutsideWatcher>();
    QObject::connect(watcher_.get(), &ClickOutsideWatcher::pressed, this, &PanelWindow::pointerPressed);
    QObject::connect(window_.get(), &QWindow::activeChanged, this, [this] {
        if (!window_->isActive()) {
            focusLost();
        }
    });

    resize_ = std::make_unique<QVariantAnimation>();
    const MotionCurve slide = PanelMotion::slide();
    resize_->setEasingCurve(slide.easing);
    resize_->setDuration(slide.duration);
    QObject::connect(resize_.get(), &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& value) { applyFrame(value.toRectF()); });
}

void PanelWindow::makeContent() {
    if (!makeContent_) {
        return;
    }
    const ContentFactory factory = std::exchange(makeContent_, nullptr);
    std::unique_ptr<QQuickItem> content = factory(*engine_);
    if (content) {
        content_ = content.release();
        auto* area = frameItem_->property("contentArea").value<QQuickItem*>();
        content_->setParentItem(area ? area : frameItem_.get());
        content_->setParent(frameItem_.get());
    }
}

QQuickItem* PanelWindow::content() {
    makeContent();
    return content_;
}

QSizeF PanelWindow::fittingSize() const {
    if (!content_) {
        return fallbackSize;
    }
    const QSizeF size(content_->implicitWidth(), content_->implicitHeight());
    return size.width() > 0 && size.height() > 0 ? size : fallbackSize;
}

bool PanelWindow::isShown() const {
    return window_->isVisible();
}

bool PanelWindow::isResizing() const {
    return resize_->state() == QAbstractAnimation::Running;
}

bool PanelWindow::watchesRawClicks() const {
    return watcher_->isWatching();
}

void PanelWindow::applyFrame(const QRectF& frame) {
    frame_ = frame;
    const QRectF outer = frame.adjusted(-margin_, -margin_, margin_, margin_);
    const QRect pixels(static_cast<int>(std::round(outer.x())), static_cast<int>(std::round(outer.y())),
                       static_cast<int>(std::round(outer.width())),
                       static_cast<int>(std::round(outer.height())));
    window_->setGeometry(pixels);
    frameItem_->setSize(pixels.size());
    if (margin_ > 0) {
        setInputRegion(*window_, QRectF(frame.topLeft() - pixels.topLeft(), frame.size()));
    }
    if (content_) {
        content_->setSize(frame.size());
    }
}

void PanelWindow::show(const QRect& anchor, bool takeFocus) {
    makeContent();
    anchor_ = anchor;
    PanelPlacement placement;
    QScreen* screen = nullptr;
    if (!anchor.isEmpty()) {
        placement.anchor = QRectF(anchor);
        screen = QGuiApplication::screenAt(anchor.center());
    } else if (takeFocus) {
        // Opened by a click on a tray that does not say where its icon is: the click was there. A panel
        // that opens by itself does not follow the pointer, which may be anywhere.
        const QPoint pointer = QCursor::pos();
        if (QScreen* under = QGuiApplication::screenAt(pointer)) {
            placement.pointer = QPointF(pointer);
            screen = under;
        }
    }
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen) {
        placement.screen = screen->geometry();
        placement.available = screen->availableGeometry();
    }

    resize_->stop();
    applyFrame(placement.frame(fittingSize()));
    window_->setFlag(Qt::WindowDoesNotAcceptFocus, !takeFocus);
    window_->setProperty("_q_showWithoutActivating", !takeFocus);
    window_->show();
    window_->raise();
    if (takeFocus) {
        window_->requestActivate();
        frameItem_->forceActiveFocus();
    }
    if (!watcher_->isWatching()) {
        watcher_->start();
    }
}

void PanelWindow::close() {
    resize_->stop();
    watcher_->stop();
    window_->hide();
}

void PanelWindow::relayout() {
    if (!isShown() || !content_) {
        return;
    }
    const QSizeF size = fittingSize();
    if (std::abs(frame_.height() - size.height()) <= resizeTolerance &&
        std::abs(frame_.width() - size.width()) <= resizeTolerance) {
        return;
    }
    // The top edge stays; the panel grows or shrinks downwards.
    const QRectF target(frame_.topLeft(), size);
    resize_->stop();
    resize_->setStartValue(frame_);
    resize_->setEndValue(target);
    resize_->start();
}

void PanelWindow::pointerPressed(QPoint position) {
    if (!isShown() || !dismissesOnClickOutside_) {
        return;
    }
    const QPointF point(position);
    if (frame_.contains(point) || QRectF(anchor_).adjusted(-1, -1, 1, 1).contains(point)) {
        return;
    }
    // The program's other windows (onboarding, the editor) keep the panel; the overlay lets clicks through.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window != window_.get() && window->isVisible() &&
            !(window->flags() & Qt::WindowTransparentForInput) && window->geometry().contains(position)) {
            return;
        }
    }
    close();
}

void PanelWindow::focusLost() {
    if (watcher_->isWatching() || !isShown() || !dismissesOnClickOutside_) {
        return;
    }
    // A click on the tray icon takes the focus too; the icon's own action decides then.
    if (!anchor_.isEmpty() && anchor_.contains(QCursor::pos())) {
        return;
    }
    close();
}

void PanelWindow::pressDefaultButton() {
    if (QQuickItem* button = findDefaultButton(content_)) {
        QMetaObject::invokeMethod(button, "clicked");
    }
}

void PanelWindow::escapePressed() {
    if (dismissesOnClickOutside_) {
        close();
    }
}
