// The CPU time of the tray program's own StatusNotifierItem while its beacon spins for ten seconds, with
// a host registered and reading every icon it is told of, with a watcher but no host, and standing still.
// Run on a session bus of its own: dbus-run-session -- ./bench_statusnotifierspin
// The watcher and host run in a second process (this program with "--watcher"), so that their work is
// not counted against the item; that process reports its own CPU time too.
#include "common/Colors.h"
#include "common/Settings.h"
#include "common/TimerSource.h"
#include "tray/StatusNotifierItem.h"
#include "tray/StatusNotifierTrayIcon.h"
#include "tray/StatusNotifierTypes.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The watcher, and with a host the host: on each NewIcon it reads IconPixmap, as a host redrawing does.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit Watcher(bool host)
        : host_(host) {}
    bool isHostRegistered() const { return host_; }
    int protocolVersion() const { return 0; }
    int iconsRead = 0;

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        service_ = service;
        QDBusConnection::sessionBus().connect(service, QString::fromLatin1(StatusNotifierItem::objectPath),
                                              QString::fromLatin1(StatusNotifierItem::interfaceName),
                                              QStringLiteral("NewIcon"), this, SLOT(onNewIcon()));
    }
    void RegisterStatusNotifierHost(const QString&) {}

private slots:
    void onNewIcon() {
        if (!host_) {
            return;
        }
        QDBusMessage get = QDBusMessage::createMethodCall(
            service_, QString::fromLatin1(StatusNotifierItem::objectPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QString::fromLatin1(StatusNotifierItem::interfaceName) << QStringLiteral("IconPixmap");
        auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get, 2000), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            iconsRead += finished->isError() ? 0 : 1;
        });
    }

signals:
    void StatusNotifierHostRegistered();

private:
    bool host_;
    QString service_;
};

int runWatcher(bool host, int seconds) {
    Watcher watcher(host);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                QDBusConnection::ExportAllSignals) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        return 1;
    }
    const double before = cpuSeconds();
    runFor(seconds * 1000);
    std::printf("%.3f %d\n", cpuSeconds() - before, watcher.iconsRead);
    return 0;
}

struct Figures {
    double itemCpu = 0;
    double watcherCpu = 0;
    int iconsRead = 0;
};

// One case: the watcher process, the item registered with it, `spin` or not, for `seconds`.
Figures measure(bool host, bool spin, int seconds) {
    QProcess watcher;
    watcher.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--watcher"), host ? QStringLiteral("host") : QStringLiteral("nohost"),
                   QString::number(seconds + 3)});
    QElapsedTimer waited;
    waited.start();
    const auto bus = QDBusConnection::sessionBus();
    while (!bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value() &&
           waited.elapsed() < 5000) {
        runFor(20);
    }
    EventLoopTimers timers;
    MemorySettings settings;
    settings.registerDefaults(SettingsKeys::registeredDefaults());
    StatusNotifierTrayIcon icon(timers, settings, {}, bus);
    waited.restart();
    while (!icon.isRegistered() && waited.elapsed() < 5000) {
        runFor(20);
    }
    runFor(1000); // the host question answered, start-up work done
    if (spin) {
        icon.startSpinning(SystemColors::red());
    }
    const double before = cpuSeconds();
    runFor(seconds * 1000);
    Figures figures;
    figures.itemCpu = cpuSeconds() - before;
    icon.stopSpinning();
    watcher.waitForFinished(10000);
    QTextStream(watcher.readAllStandardOutput()) >> figures.watcherCpu >> figures.iconsRead;
    return figures;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("--watcher")) {
        return runWatcher(arguments.value(2) == QLatin1String("host"), arguments.value(3).toInt());
    }
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::fprintf(stderr, "bench_statusnotifierspin: no session bus; run it under dbus-run-session\n");
        return 1;
    }
    const int seconds = 10;
    std::printf("%-32s %12s %14s %12s\n", "case (10 s)", "item CPU", "watcher CPU", "icons read");
    const struct {
        const char* name;
        bool host;
        bool spin;
    } cases[] = {{"spinning, host registered", true, true},
                 {"spinning, no host", false, true},
                 {"still, host registered", true, false}};
    for (const auto& row : cases) {
        const Figures figures = measure(row.host, row.spin, seconds);
        std::printf("%-32s %9.0f ms %11.0f ms %12d\n", row.name, figures.itemCpu * 1000,
                    figures.watcherCpu * 1000, figures.iconsRead);
    }
    return 0;
}

#include "bench_statusnotifierspin.moc"
