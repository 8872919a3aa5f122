#pragma once

#include "tray/StatusNotifierTypes.h"
#include "tray/TrayIconFrames.h"
#include "tray/TrayIconImage.h"

#include <QDBusObjectPath>
#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

// The org.kde.StatusNotifierItem object: the beacon's images, the tooltip, the countdown as a label
// beside the icon (the Ayatana extension, shown by GNOME's AppIndicator extension and MATE), and the
// clicks the host passes on. Change signals go out only while announcing, that is while a host shows
// the item: a spinning beacon changes its icon thirty times a second.
class StatusNotifierItem final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ emptyText)
    Q_PROPERTY(QString IconName READ emptyText)
    Q_PROPERTY(QList<StatusNotifierPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyText)
    Q_PROPERTY(QList<StatusNotifierPixmap> OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ emptyText)
    // Hosts show the attention icon while the status is NeedsAttention (swaybar shows nothing without one):
    // it is the same beacon.
    Q_PROPERTY(QList<StatusNotifierPixmap> AttentionIconPixmap READ iconPixmap)
    Q_PROPERTY(QString AttentionMovieName READ emptyText)
    Q_PROPERTY(StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)
public:
    static constexpr const char* interfaceName = "org.kde.StatusNotifierItem";
    static constexpr const char* objectPath = "/StatusNotifierItem";

    // The host's clicks, at the pointer in global coordinates.
    struct Clicks {
        std::function<void(QPoint)> activate;
        std::function<void(QPoint)> secondaryActivate;
        std::function<void(QPoint)> contextMenu;
    };

    StatusNotifierItem(QString id, QDBusObjectPath menu, Clicks clicks, QObject* parent = nullptr);

    // The picture, drawn when a host asks for it; the countdown goes into the label, not the image.
    void setImage(const TrayIconImage& image);
    // "Active", "Passive" or "NeedsAttention".
    void setStatus(const QString& status);
    void setToolTipText(const QString& description);
    void setLabel(const QString& label);
    // While announcing, changes emit their signals; turning it on announces the icon once.
    void setAnnouncing(bool announcing);
    bool isAnnouncing() const { return announcing_; }
    const TrayIconImage& image() const { return image_; }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return id_; }
    QString title() const { return QStringLiteral("Wendrel"); }
    QString status() const { return status_; }
    int windowId() const { return 0; }
    QString emptyText() const { return {}; }
    QList<StatusNotifierPixmap> iconPixmap() const;
    QList<StatusNotifierPixmap> noPixmaps() const { return {}; }
    StatusNotifierToolTip toolTip() const;
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return menu_; }
    QString label() const { return label_; }
    // The widest label, so that hosts keep the room steady while the countdown changes.
    QString labelGuide() const { return QStringLiteral(" 10m"); }

    // The scales the icon's images are drawn at: 1, 2 and the primary screen's.
    static QList<qreal> imageScales();

public slots:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);
    void ProvideXdgActivationToken(const QString& token);

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void XAyatanaNewLabel(const QString& label, const QString& guide);

private:
    QString id_;
    QDBusObjectPath menu_;
    Clicks clicks_;
    TrayIconImage image_;
    // The pixmaps of the pictures shown lately, each encoded once: a spin shows the same turns again.
    mutable TrayIconFrames<QList<StatusNotifierPixmap>> pixmaps_;
    QString status_ = QStringLiteral("Active");
    QString toolTipText_;
    QString label_;
    bool announcing_ = false;
};
