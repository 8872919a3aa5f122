#include "tray/StatusNotifierTrayIcon.h"

#include "common/Settings.h"
#include "common/TimerSource.h"
#include "tray/DBusMenuExporter.h"
#include "tray/StatusNotifierItem.h"
#include "tray/TrayMenu.h"
#include "ui/Theme.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEvent>
#include <QMenu>
#include <cmath>

namespace {

const QString watcherInterface = QString::fromLatin1(StatusNotifierTrayIcon::watcherService);
const QStringList hostSignals{QStringLiteral("StatusNotifierHostRegistered"),
                              QStringLiteral("StatusNotifierHostUnregistered")};

// Items of one process tell themselves apart by a number in their service names.
int nextInstance() {
    static int instances = 0;
    return ++instances;
}

} // namespace

StatusNotifierTrayIcon::StatusNotifierTrayIcon(TimerSource& timers, const Settings& settings,
                                               SystemTrayIcon::Actions actions,
                                               const QDBusConnection& connection, int timeoutMs,
                                               QObject* parent)
    : QObject(parent)
    , timers_(timers)
    , settings_(settings)
    , actions_(std::move(actions))
    , connection_(connection)
    , timeoutMs_(timeoutMs)
    , serviceName_(QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(nextInstance())) {
    item_ = std::make_unique<StatusNotifierItem>(
        QStringLiteral("wendrel"), QDBusObjectPath(QString::fromLatin1(menuPath)),
        StatusNotifierItem::Clicks{
            .activate = [this](QPoint at) { clicked(at); },
            // A middle click toggles the panel as well: there is nothing else it could do.
            .secondaryActivate = [this](QPoint at) { clicked(at); },
            .contextMenu = [this](QPoint at) { showContextMenu(at); },
        });
    menu_ = std::make_unique<DBusMenuExporter>(
        TrayMenu::entries(actions_.open, actions_.settings, actions_.quit));
    QObject::connect(&settings_, &Settings::changed, this, [this](const QString& key) {
        if (key == QLatin1String(SettingsKeys::countdownInIcon)) {
            refreshText();
        }
    });
    // The idle symbol follows the desktop's light or dark scheme.
    QCoreApplication::instance()->installEventFilter(this);
    image_.dark = Theme::systemIsDark();
    refreshImage();
    refreshText();

    const auto exportFlags = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                             QDBusConnection::ExportAllSignals;
    const bool exported = connection_.isConnected() &&
                          connection_.registerObject(QString::fromLatin1(StatusNotifierItem::objectPath),
                                                     item_.get(), exportFlags) &&
                          connection_.registerObject(QString::fromLatin1(menuPath), menu_.get(), exportFlags);
    if (!exported) {
        setRegistered(false);
        return;
    }
    ownsServiceName_ = connection_.registerService(serviceName_);
    if (!ownsServiceName_) {
        // Watchers also take the unique name of a connection with an item at the usual path.
        serviceName_ = connection_.baseService();
    }
    watcherWatcher_ = std::make_unique<QDBusServiceWatcher>(QString::fromLatin1(watcherService), connection_,
                                                            QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(watcherWatcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
                     [this](const QString&, const QString&, const QString& newOwner) {
                         if (newOwner.isEmpty()) {
                             watcherGone();
                         } else {
                             registerWithWatcher();
                         }
                     });
    for (const QString& name : hostSignals) {
        connection_.connect(QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
                            watcherInterface, name, this, SLOT(queryHost()));
    }
    registerWithWatcher();
}

StatusNotifierTrayIcon::~StatusNotifierTrayIcon() {
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    if (watcherWatcher_) {
        for (const QString& name : hostSignals) {
            connection_.disconnect(QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
                                   watcherInterface, name, this, SLOT(queryHost()));
        }
        connection_.unregisterObject(QString::fromLatin1(StatusNotifierItem::objectPath));
        connection_.unregisterObject(QString::fromLatin1(menuPath));
    }
    // The watcher forgets the item when its name goes.
    if (ownsServiceName_) {
        connection_.unregisterService(serviceName_);
    }
}

bool StatusNotifierTrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        image_.dark = Theme::systemIsDark();
        refreshImage();
    }
    return QObject::eventFilter(watched, event);
}

void StatusNotifierTrayIcon::registerWithWatcher() {
    const int attempt = ++attempt_;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
                                       watcherInterface, QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName_;
    auto* pending = new QDBusPendingCallWatcher(connection_.asyncCall(call, timeoutMs_), this);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, this,
                     [this, attempt](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         if (attempt != attempt_) {
                             return;
                         }
                         const bool accepted = !finished->isError();
                         setRegistered(accepted);
                         if (accepted) {
                             queryHost();
                         }
                     });
}

void StatusNotifierTrayIcon::queryHost() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    const int attempt = attempt_;
    auto* pending = new QDBusPendingCallWatcher(connection_.asyncCall(get, timeoutMs_), this);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, this,
                     [this, attempt](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         if (attempt != attempt_ || !registered_) {
                             return;
                         }
                         const QDBusPendingReply<QDBusVariant> reply = *finished;
                         // A watcher that does not say is taken to have a host: it accepted the item.
                         hostRegistered_ = reply.isError() || reply.value().variant().toBool();
                         item_->setAnnouncing(hostRegistered_);
                         updateSpinTimer();
                     });
}

void StatusNotifierTrayIcon::watcherGone() {
    ++attempt_;
    setRegistered(false);
}

void StatusNotifierTrayIcon::setRegistered(bool registered) {
    registered_ = registered;
    if (!registered_) {
        hostRegistered_ = false;
    }
    item_->setAnnouncing(registered_ && hostRegistered_);
    if (registered_) {
        fallback_.reset();
    } else if (!fallback_) {
        fallback_ = std::make_unique<SystemTrayIcon>(timers_, settings_, actions_);
        fallback_->setIcon(image_.beaconColor, image_.angle);
        fallback_->setCountdown(countdown_, meetingTitle_);
    }
    updateSpinTimer();
}

// The beacon turns only where someone sees it: in the fallback icon, or in the item while a host shows it.
void StatusNotifierTrayIcon::updateSpinTimer() {
    const bool seen = fallback_ != nullptr || item_->isAnnouncing();
    if (!spinColor_ || !seen) {
        spinTimer_.reset();
        return;
    }
    if (!spinTimer_) {
        spinTimer_ = timers_.every(SystemTrayIcon::spinInterval, [this] {
            spinAngle_ = std::fmod(spinAngle_ + SystemTrayIcon::spinStep, 360.0);
            setIcon(spinColor_, spinAngle_);
        });
    }
}

void StatusNotifierTrayIcon::setIcon(std::optional<QColor> color, std::optional<double> angle) {
    image_.beaconColor = color;
    image_.angle = color ? angle : std::nullopt;
    refreshImage();
}

void StatusNotifierTrayIcon::startSpinning(const QColor& color) {
    spinColor_ = color;
    spinTimer_.reset();
    setIcon(color, spinAngle_);
    updateSpinTimer();
}

void StatusNotifierTrayIcon::stopSpinning() {
    spinColor_.reset();
    spinTimer_.reset();
    spinAngle_ = 0;
    setIcon(std::nullopt);
}

void StatusNotifierTrayIcon::setCountdown(const QString& text, const QString& meetingTitle) {
    countdown_ = text;
    meetingTitle_ = meetingTitle;
    refreshText();
}

QRect StatusNotifierTrayIcon::geometry() const {
    if (fallback_) {
        const QRect tray = fallback_->geometry();
        if (!tray.isEmpty()) {
            return tray;
        }
    }
    return lastClick_ ? QRect(*lastClick_, QSize(1, 1)) : QRect();
}

void StatusNotifierTrayIcon::refreshImage() {
    item_->setImage(image_);
    // A spinning beacon is an alert the host may bring forward from a hidden area.
    item_->setStatus(spinColor_ ? QStringLiteral("NeedsAttention") : QStringLiteral("Active"));
    if (fallback_) {
        fallback_->setIcon(image_.beaconColor, image_.angle);
    }
}

void StatusNotifierTrayIcon::refreshText() {
    const bool counting = !countdown_.trimmed().isEmpty();
    item_->setToolTipText(counting ? SystemTrayIcon::tooltipText(countdown_, meetingTitle_) : QString());
    item_->setLabel(settings_.countdownInIcon() ? countdown_ : QString());
    if (fallback_) {
        fallback_->setCountdown(countdown_, meetingTitle_);
    }
}

void StatusNotifierTrayIcon::clicked(QPoint at) {
    lastClick_ = at;
    if (actions_.click) {
        actions_.click();
    }
}

void StatusNotifierTrayIcon::showContextMenu(QPoint at) {
    if (!contextMenu_) {
        contextMenu_ = std::make_unique<QMenu>();
        TrayMenu::populate(*contextMenu_, TrayMenu::entries(actions_.open, actions_.settings, actions_.quit));
    }
    contextMenu_->popup(at);
}
