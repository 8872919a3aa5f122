#include "tray/StatusNotifierItem.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <numeric>

StatusNotifierItem::StatusNotifierItem(QString id, QDBusObjectPath menu, Clicks clicks, QObject* parent)
    : QObject(parent)
    , id_(std::move(id))
    , menu_(std::move(menu))
    , clicks_(std::move(clicks)) {
    registerStatusNotifierTypes();
}

void StatusNotifierItem::setImage(const TrayIconImage& image) {
    TrayIconImage next = image;
    next.countdown.clear();
    if (next == image_) {
        return;
    }
    image_ = next;
    if (announcing_) {
        emit NewIcon();
        emit NewAttentionIcon();
    }
}

void StatusNotifierItem::setStatus(const QString& status) {
    if (status == status_) {
        return;
    }
    status_ = status;
    if (announcing_) {
        emit NewStatus(status_);
    }
}

void StatusNotifierItem::setToolTipText(const QString& description) {
    if (description == toolTipText_) {
        return;
    }
    toolTipText_ = description;
    if (announcing_) {
        emit NewToolTip();
    }
}

void StatusNotifierItem::setLabel(const QString& label) {
    if (label == label_) {
        return;
    }
    label_ = label;
    if (announcing_) {
        emit XAyatanaNewLabel(label_, labelGuide());
    }
}

void StatusNotifierItem::setAnnouncing(bool announcing) {
    if (announcing == announcing_) {
        return;
    }
    announcing_ = announcing;
    // A host that read the item while it was quiet has an old picture.
    if (announcing_) {
        emit NewIcon();
        emit NewAttentionIcon();
    }
}

QList<qreal> StatusNotifierItem::imageScales() {
    QList<qreal> scales{1, 2};
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    const qreal primary = screen ? screen->devicePixelRatio() : 1;
    if (!scales.contains(primary) && primary > 0) {
        scales << primary;
        std::sort(scales.begin(), scales.end());
    }
    return scales;
}

QList<StatusNotifierPixmap> StatusNotifierItem::iconPixmap() const {
    const QList<qreal> scales = imageScales();
    // The scales are 1, 2 and the primary screen's: their sum tells the sets apart.
    const double scalesKey = std::accumulate(scales.cbegin(), scales.cend(), 0.0);
    return pixmaps_.get(image_, scalesKey, [this, &scales] {
        QList<StatusNotifierPixmap> pixmaps;
        QList<StatusNotifierPixmap> squares;
        for (const qreal scale : scales) {
            const QImage image = image_.render(scale);
            pixmaps << StatusNotifierPixmap::fromImage(image);
            // Some hosts (swaybar) read square pixmaps only: the wide beacon also comes centred on a square.
            if (image.width() != image.height()) {
                const QImage wide = image.convertToFormat(QImage::Format_ARGB32);
                const int side = std::max(wide.width(), wide.height());
                QImage square(side, side, QImage::Format_ARGB32);
                square.fill(Qt::transparent);
                const int left = (side - wide.width()) / 2;
                const int top = (side - wide.height()) / 2;
                for (int y = 0; y < wide.height(); ++y) {
                    std::copy_n(reinterpret_cast<const QRgb*>(wide.constScanLine(y)), wide.width(),
                                reinterpret_cast<QRgb*>(square.scanLine(top + y)) + left);
                }
                squares << StatusNotifierPixmap::fromImage(square);
            }
        }
        return pixmaps + squares;
    });
}

StatusNotifierToolTip StatusNotifierItem::toolTip() const {
    return StatusNotifierToolTip{
        .iconName = {}, .icon = {}, .title = title(), .description = toolTipText_.toHtmlEscaped()};
}

void StatusNotifierItem::Activate(int x, int y) {
    if (clicks_.activate) {
        clicks_.activate(QPoint(x, y));
    }
}

void StatusNotifierItem::SecondaryActivate(int x, int y) {
    if (clicks_.secondaryActivate) {
        clicks_.secondaryActivate(QPoint(x, y));
    }
}

void StatusNotifierItem::ContextMenu(int x, int y) {
    if (clicks_.contextMenu) {
        clicks_.contextMenu(QPoint(x, y));
    }
}

// The scroll wheel over the icon means nothing to Wendrel.
void StatusNotifierItem::Scroll(int, const QString&) {}

// Hosts on Wayland pass a token for activating a window; the panel opens without one.
void StatusNotifierItem::ProvideXdgActivationToken(const QString&) {}
