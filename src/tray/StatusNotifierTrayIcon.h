#pragma once

#include "tray/SystemTrayIcon.h"
#include "tray/TrayIcon.h"
#include "tray/TrayIconImage.h"

#include <QDBusConnection>
#include <QObject>
#include <QPoint>
#include <memory>
#include <optional>

class DBusMenuExporter;
class QDBusServiceWatcher;
class QMenu;
class Settings;
class StatusNotifierItem;
class Timer;
class TimerSource;

// The tray icon as a StatusNotifierItem of its own, with its menu over com.canonical.dbusmenu. Unlike
// Qt's item it sends the beacon at its own width, and the countdown as a label beside it where the
// host shows labels; the tooltip always has it. Until the desktop's StatusNotifierWatcher accepts the
// item (none answers, it refuses, or it is silent past the timeout) the icon is a SystemTrayIcon, and
// when a watcher appears later the item registers again and takes over.
class StatusNotifierTrayIcon final : public QObject, public TrayIcon {
    Q_OBJECT
public:
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* watcherPath = "/StatusNotifierWatcher";
    static constexpr int defaultTimeoutMs = 3000;
    static constexpr const char* menuPath = "/MenuBar";

    StatusNotifierTrayIcon(TimerSource& timers, const Settings& settings, SystemTrayIcon::Actions actions,
                           const QDBusConnection& connection, int timeoutMs = defaultTimeoutMs,
                           QObject* parent = nullptr);
    ~StatusNotifierTrayIcon() override;

    void setIcon(std::optional<QColor> color, std::optional<double> angle = std::nullopt) override;
    void startSpinning(const QColor& color) override;
    void stopSpinning() override;
    QString countdown() const override { return countdown_; }
    void setCountdown(const QString& text, const QString& meetingTitle) override;
    // A StatusNotifierItem is not told where it is: the point of the last click, as a 1×1 rectangle.
    QRect geometry() const override;

    // The name the item is registered under: "org.kde.StatusNotifierItem-PID-N", or the connection's
    // unique name when that name could not be had.
    QString serviceName() const { return serviceName_; }
    bool isRegistered() const { return registered_; }
    bool hostRegistered() const { return hostRegistered_; }
    // The SystemTrayIcon shown while no watcher has the item; null while one does.
    const SystemTrayIcon* fallback() const { return fallback_.get(); }
    const StatusNotifierItem& item() const { return *item_; }
    bool isSpinning() const { return spinColor_.has_value(); }
    double spinAngle() const { return spinAngle_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void queryHost();

private:
    void registerWithWatcher();
    void watcherGone();
    void setRegistered(bool registered);
    void updateSpinTimer();
    void refreshImage();
    void refreshText();
    void clicked(QPoint at);
    void showContextMenu(QPoint at);

    TimerSource& timers_;
    const Settings& settings_;
    SystemTrayIcon::Actions actions_;
    QDBusConnection connection_;
    int timeoutMs_;
    QString serviceName_;
    bool ownsServiceName_ = false;
    std::unique_ptr<StatusNotifierItem> item_;
    std::unique_ptr<DBusMenuExporter> menu_;
    std::unique_ptr<QDBusServiceWatcher> watcherWatcher_;
    std::unique_ptr<SystemTrayIcon> fallback_;
    std::unique_ptr<QMenu> contextMenu_;
    std::unique_ptr<Timer> spinTimer_;
    std::optional<QColor> spinColor_;
    double spinAngle_ = 0;
    TrayIconImage image_;
    QString countdown_;
    QString meetingTitle_;
    std::optional<QPoint> lastClick_;
    bool registered_ = false;
    bool hostRegistered_ = false;
    // Counts registrations so that a late answer to an older one is ignored.
    int attempt_ = 0;
};
