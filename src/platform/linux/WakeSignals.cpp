#include "platform/linux/WakeSignals.h"

#include <QDBusError>

WakeSignals::WakeSignals(Logger log, const QDBusConnection& systemBus, const QDBusConnection& sessionBus,
                         QObject* parent)
    : QObject(parent)
    , log_(std::move(log))
    , systemBus_(systemBus)
    , sessionBus_(sessionBus) {
    listen(systemBus_, QStringLiteral("system"),
           {{"org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
             "PrepareForSleep", SLOT(onPrepareForSleep(bool))}});
    listen(sessionBus_, QStringLiteral("session"),
           {{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
             "ActiveChanged", SLOT(onScreenSaverActiveChanged(bool))},
            {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged",
             SLOT(onScreenSaverActiveChanged(bool))}});
}

void WakeSignals::listen(QDBusConnection& bus, const QString& busName,
                         std::initializer_list<Source> sources) {
    if (!bus.isConnected()) {
        const QString reason =
            bus.lastError().isValid() ? bus.lastError().message() : QStringLiteral("not connected");
        log_(QStringLiteral("Wake signals: no %1 bus (%2); waking from it goes unnoticed")
                 .arg(busName, reason));
        return;
    }
    QStringList failed;
    for (const Source& source : sources) {
        // Naming the service makes the bus deliver only what its owner sends.
        if (!bus.connect(QString::fromLatin1(source.service), QString::fromLatin1(source.path),
                         QString::fromLatin1(source.interface), QString::fromLatin1(source.signal), this,
                         source.slot)) {
            failed.append(QString::fromLatin1(source.service));
        }
    }
    if (!failed.isEmpty()) {
        log_(QStringLiteral("Wake signals: cannot listen to %1 on the %2 bus (%3)")
                 .arg(failed.join(QStringLiteral(", ")), busName, bus.lastError().message()));
    }
}

void WakeSignals::onPrepareForSleep(bool goingToSleep) {
    if (!goingToSleep) {
        emit woke();
    }
}

void WakeSignals::onScreenSaverActiveChanged(bool active) {
    if (!active) {
        emit woke();
    }
}
