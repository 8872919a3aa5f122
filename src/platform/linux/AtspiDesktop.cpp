#include "platform/linux/AtspiDesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <optional>

// GLib uses "signals" as a member name; Qt defines it as a keyword macro.
#undef signals
#include <atspi/atspi.h>

namespace {

const QString a11yBusService = QStringLiteral("org.a11y.Bus");
const QString a11yBusPath = QStringLiteral("/org/a11y/bus");
const QString a11yStatusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The session bus, when the desktop runs one. Without an address and without the usual socket, libdbus
// would start a bus of its own through dbus-launch, which waits on the X server without a time limit.
std::optional<QDBusConnection> sessionBus() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo(runtime + QStringLiteral("/bus")).exists()) {
            return std::nullopt;
        }
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    return bus;
}

} // namespace

AtspiDesktop::AtspiDesktop(std::chrono::milliseconds timeout)
    : timeout_(timeout) {}

bool AtspiDesktop::isEnabled() const {
    std::optional<QDBusConnection> bus = sessionBus();
    if (!bus) {
        return false;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(a11yBusService, a11yBusPath, propertiesInterface,
                                                      QStringLiteral("Get"));
    get << a11yStatusInterface << QStringLiteral("IsEnabled");
    // Where the desktop has not started its accessibility bus, accessibility is off; asking must not
    // start one.
    get.setAutoStartService(false);
    const QDBusMessage reply = bus->call(get, QDBus::Block, static_cast<int>(timeout_.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool AtspiDesktop::enable() {
    std::optional<QDBusConnection> bus = sessionBus();
    if (!bus) {
        return false;
    }
    QDBusMessage set = QDBusMessage::createMethodCall(a11yBusService, a11yBusPath, propertiesInterface,
                                                      QStringLiteral("Set"));
    set << a11yStatusInterface << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    const QDBusMessage reply = bus->call(set, QDBus::Block, static_cast<int>(timeout_.count()));
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool AtspiDesktop::connect() {
    if (connected_) {
        return true;
    }
    if (!isEnabled()) {
        return false;
    }
    // libatspi would ask for the bus address itself without a time limit; asking here bounds it.
    if (qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) {
        QDBusMessage getAddress = QDBusMessage::createMethodCall(a11yBusService, a11yBusPath, a11yBusService,
                                                                 QStringLiteral("GetAddress"));
        getAddress.setAutoStartService(false);
        const QDBusMessage reply =
            sessionBus()->call(getAddress, QDBus::Block, static_cast<int>(timeout_.count()));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return false;
        }
        const QString address = reply.arguments().constFirst().toString();
        if (address.isEmpty()) {
            return false;
        }
        qputenv("AT_SPI_BUS_ADDRESS", address.toUtf8());
    }
    const int timeoutMs = static_cast<int>(timeout_.count());
    atspi_set_timeout(timeoutMs, 4 * timeoutMs);
    // 0: connected now; 1: this process connected before.
    connected_ = atspi_init() <= 1;
    if (connected_) {
        // Every probe reads the applications afresh; libatspi would otherwise keep names and children
        // until the application reports a change.
        if (AtspiAccessible* desktop = atspi_get_desktop(0)) {
            atspi_accessible_set_cache_mask(desktop, ATSPI_CACHE_NONE);
            g_object_unref(desktop);
        }
    }
    return connected_;
}

std::vector<std::shared_ptr<AtspiElement>> AtspiDesktop::applications(const QList<qint64>& processIds) {
    std::vector<std::shared_ptr<AtspiElement>> result;
    if (processIds.isEmpty() || !connect()) {
        return result;
    }
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (desktop == nullptr) {
        return result;
    }
    const auto desktopElement = std::make_shared<AtspiElement>(desktop);
    g_object_unref(desktop);
    for (const PresenceElementPtr& child : desktopElement->children()) {
        auto application = std::static_pointer_cast<AtspiElement>(child);
        const std::optional<qint64> pid = application->processId();
        if (pid && processIds.contains(*pid)) {
            result.push_back(application);
        }
    }
    return result;
}
