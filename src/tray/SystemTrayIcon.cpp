#include "tray/SystemTrayIcon.h"

#include "common/Settings.h"
#include "common/TimerSource.h"
#include "tray/TrayMenu.h"
#include "ui/Theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <cmath>

SystemTrayIcon::SystemTrayIcon(TimerSource& timers, const Settings& settings, Actions actions,
                               QObject* parent)
    : QObject(parent)
    , timers_(timers)
    , settings_(settings)
    , actions_(std::move(actions))
    , menu_(std::make_unique<QMenu>())
    , tray_(std::make_unique<QSystemTrayIcon>()) {
    TrayMenu::populate(*menu_, TrayMenu::entries(actions_.open, actions_.settings, actions_.quit));
    tray_->setContextMenu(menu_.get());
    QObject::connect(
        tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // A quick second click comes as a double click; it toggles the panel as well.
            const bool clicked = reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick;
            if (clicked && actions_.click) {
                actions_.click();
            }
        });
    QObject::connect(&settings_, &Settings::changed, this, [this](const QString& key) {
        if (key == QLatin1String(SettingsKeys::countdownInIcon)) {
            refresh();
        }
    });
    // The idle symbol and the text follow the desktop's light or dark scheme.
    QCoreApplication::instance()->installEventFilter(this);
    shown_.dark = Theme::systemIsDark();
    refresh();
    tray_->show();
}

SystemTrayIcon::~SystemTrayIcon() {
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    tray_->hide();
}

bool SystemTrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        shown_.dark = Theme::systemIsDark();
        refresh();
    }
    return QObject::eventFilter(watched, event);
}

void SystemTrayIcon::setIcon(std::optional<QColor> color, std::optional<double> angle) {
    shown_.beaconColor = color;
    shown_.angle = color ? angle : std::nullopt;
    refresh();
}

void SystemTrayIcon::startSpinning(const QColor& color) {
    spinTimer_ = timers_.every(spinInterval, [this, color] {
        spinAngle_ = std::fmod(spinAngle_ + spinStep, 360.0);
        setIcon(color, spinAngle_);
    });
}

void SystemTrayIcon::stopSpinning() {
    spinTimer_.reset();
    spinAngle_ = 0;
    setIcon(std::nullopt);
}

void SystemTrayIcon::setCountdown(const QString& text, const QString& meetingTitle) {
    countdown_ = text;
    meetingTitle_ = meetingTitle;
    tray_->setToolTip(markedUp(tooltip()));
    refresh();
}

QRect SystemTrayIcon::geometry() const {
    return tray_->geometry();
}

QString SystemTrayIcon::tooltip() const {
    return tooltipText(countdown_, meetingTitle_);
}

QString SystemTrayIcon::markedUp(const QString& text) {
    return text.isEmpty() ? text : QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped());
}

QString SystemTrayIcon::tooltipText(const QString& countdown, const QString& meetingTitle) {
    const QString remaining = countdown.trimmed();
    if (remaining.isEmpty()) {
        return QStringLiteral("Wendrel");
    }
    return meetingTitle.isEmpty() ? tr("Next meeting in %1").arg(remaining)
                                  : tr("%1 in %2").arg(meetingTitle, remaining);
}

void SystemTrayIcon::refresh() {
    TrayIconImage next = shown_;
    next.countdown = settings_.countdownInIcon() && wideIcons_ ? countdown_ : QString();
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    shown_ = next;
    // The image is replaced, never added to the icon; each turn of a spin is drawn once and set again.
    if (next != drawn_) {
        drawn_ = next;
        tray_->setIcon(icons_.get(next, ratio,
                                  [&next, ratio] { return QIcon(QPixmap::fromImage(next.render(ratio))); }));
    }
    if (tray_->toolTip().isEmpty()) {
        tray_->setToolTip(tooltip());
    }
}
