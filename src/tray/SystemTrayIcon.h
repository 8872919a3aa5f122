#pragma once

#include "tray/TrayIcon.h"
#include "tray/TrayIconFrames.h"
#include "tray/TrayIconImage.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

class QMenu;
class Settings;
class Timer;
class TimerSource;

// The tray icon on the desktop's tray: a StatusNotifierItem where the desktop has a watcher, an XEmbed
// icon otherwise (Qt chooses). A left click runs `click`; the context menu offers Open, Settings and Quit.
// The countdown always goes into the tooltip, and also into the icon beside the beacon when the setting
// countdownInIcon is on and the tray draws wide icons.
class SystemTrayIcon final : public QObject, public TrayIcon {
    Q_OBJECT
public:
    static constexpr double spinInterval = 1.0 / 30;
    static constexpr double spinStep = 15;

    struct Actions {
        std::function<void()> click;
        std::function<void()> open;
        std::function<void()> settings;
        std::function<void()> quit;
    };

    SystemTrayIcon(TimerSource& timers, const Settings& settings, Actions actions, QObject* parent = nullptr);
    ~SystemTrayIcon() override;

    void setIcon(std::optional<QColor> color, std::optional<double> angle = std::nullopt) override;
    void startSpinning(const QColor& color) override;
    void stopSpinning() override;
    QString countdown() const override { return countdown_; }
    void setCountdown(const QString& text, const QString& meetingTitle) override;
    QRect geometry() const override;

    // What the icon shows now, and the tray icon itself, for tests and benchmarks.
    const TrayIconImage& shown() const { return shown_; }
    double spinAngle() const { return spinAngle_; }
    const QSystemTrayIcon& trayIcon() const { return *tray_; }
    bool isSpinning() const { return spinTimer_ != nullptr; }
    // Whether the tray draws icons wider than high. XEmbed trays give every icon a square, and Qt's
    // StatusNotifierItem pads every image to a square before sending it, so neither does.
    bool trayShowsWideIcons() const { return wideIcons_; }

    // The tooltip: "Wendrel" without a countdown, else what it counts down to and how long.
    static QString tooltipText(const QString& countdown, const QString& meetingTitle);
    // `text` as the tray's tool tip takes it: Qt reads a tool tip that looks like markup as markup, and
    // the meeting's title in it is someone else's text, so it is escaped in markup that says so.
    static QString markedUp(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    QString tooltip() const;

    TimerSource& timers_;
    const Settings& settings_;
    Actions actions_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<Timer> spinTimer_;
    double spinAngle_ = 0;
    bool wideIcons_ = false;
    TrayIconImage shown_;
    // What the tray shows now, with its countdown; none before the first picture.
    std::optional<TrayIconImage> drawn_;
    TrayIconFrames<QIcon> icons_;
    QString countdown_;
    QString meetingTitle_;
};
