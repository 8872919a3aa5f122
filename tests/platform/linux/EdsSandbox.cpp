/*
 * Runs a private D-Bus session bus, and on request the Evolution Data Server registry and calendar
 * factory on it, with data, config, cache and runtime folders inside a temporary folder. The
 * constructor builds one environment, starts the bus, adds the printed address to that environment
 * and only then starts the services, so that they and later helpers reach this bus. A failure on
 * the way leaves its reason in error_ and ends the setup early. stop(), also called by the
 * destructor, ends the processes in reverse order and then searches /proc for any that still carry
 * the sandbox's marker.
 */
#include "EdsSandbox.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>
#include <csignal>

namespace {

const QString registryName = QStringLiteral("org.gnome.evolution.dataserver.Sources5");
const QString calendarFactoryName = QStringLiteral("org.gnome.evolution.dataserver.Calendar8");
const QString libexec = QStringLiteral("/usr/libexec/");
// Set in every process of the sandbox, so that what is left over can be found.
const QByteArray markerVariable = "WENDREL_EDS_SANDBOX";

// %1 is filled with the sandbox's bus folder, in which the daemon creates its socket.
const char* busConfiguration =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// A process gets 5 s to end on SIGTERM before it is killed, so stopping one can block for up to
// about 8 s.
void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

EdsSandbox::EdsSandbox(bool withServer) {
    if (!folder_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString root = folder_.path();
    for (const char* sub : {"data", "config", "cache", "runtime", "bus"}) {
        QDir(root).mkpath(QString::fromLatin1(sub));
    }
    // The XDG base directory rules require the runtime folder to be accessible to its owner only.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile config(root + QStringLiteral("/bus.conf"));
    if (!config.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write the bus configuration");
        return;
    }
    config.write(QString::fromLatin1(busConfiguration).arg(root + QStringLiteral("/bus")).toUtf8());
    config.close();

    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    environment_.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    // The memory backend keeps GSettings reads and writes away from the user's stored settings.
    environment_.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    environment_.insert(QStringLiteral("GIO_USE_VFS"), QStringLiteral("local"));
    // A fixed zone makes local times independent of the machine's own setting.
    environment_.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    // A fresh value for each sandbox keeps stop() from taking another sandbox's processes for its
    // own.
    environment_.insert(QString::fromLatin1(markerVariable),
                        QUuid::createUuid().toString(QUuid::WithoutBraces));
    environment_.remove(QStringLiteral("DISPLAY"));

    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        error_ = QStringLiteral("dbus-daemon is not installed");
        return;
    }
    bus_.setProcessEnvironment(environment_);
    // Errors go to the test's own error output, so standard output carries just the address read
    // below.
    bus_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Without --nofork the daemon could detach, and bus_ would no longer be able to watch or stop
    // it.
    bus_.start(daemon, {QStringLiteral("--config-file=") + config.fileName(),
                        QStringLiteral("--print-address"), QStringLiteral("--nofork")});
    QByteArray printed;
    const QDeadlineTimer deadline(10000);
    // The address may arrive in pieces, so output is collected until a line is complete, the
    // daemon ends or 10 s have passed.
    while (bus_.waitForStarted(1000) && !printed.contains('\n') && !deadline.hasExpired() &&
           bus_.state() == QProcess::Running) {
        bus_.waitForReadyRead(200);
        printed += bus_.readAllStandardOutput();
    }
    if (!printed.contains('\n')) {
        error_ = QStringLiteral("dbus-daemon printed no address");
        return;
    }
    busAddress_ = QString::fromUtf8(printed.left(printed.indexOf('\n'))).trimmed();
    // The address is known only now, so whatever needs this bus has to be started after this line.
    environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
    // The registry must own its name before the factory is started. If it fails, the factory is
    // not tried.
    if (withServer &&
        (!startService(libexec + QStringLiteral("evolution-source-registry"), registryName, {}) ||
         !startService(libexec + QStringLiteral("evolution-calendar-factory"), calendarFactoryName,
                       {QStringLiteral("--keep-running")}))) {
        return;
    }
}

EdsSandbox::~EdsSandbox() {
    stop();
}

// Each check opens its own connection to the sandbox bus and closes it again, leaving this
// process's default session bus untouched.
bool EdsSandbox::nameIsOwned(const QString& busName) const {
    const QString connectionName = QStringLiteral("eds-sandbox-") + busName;
    bool owned = false;
    {
        // The inner scope destroys the connection object before disconnectFromBus, which should
        // not be called while a copy is still in use.
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress_, connectionName);
        owned = bus.isConnected() && bus.interface()->isServiceRegistered(busName).value();
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return owned;
}

// A started process is not yet a usable service, so this polls every 50 ms, for up to 30 s, until
// the bus name is owned.
bool EdsSandbox::startService(const QString& program, const QString& busName, const QStringList& arguments) {
    if (!QFile::exists(program)) {
        error_ = program + QStringLiteral(" is not installed (package evolution-data-server)");
        return false;
    }
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment_);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments);
    if (!process->waitForStarted(5000)) {
        error_ = program + QStringLiteral(" did not start: ") + process->errorString();
        return false;
    }
    // The process is stored before the wait, so stop() reaches it even if it never takes its name.
    services_.push_back(std::move(process));
    const QDeadlineTimer deadline(30000);
    while (!nameIsOwned(busName)) {
        // A program that has already ended fails the wait at once instead of using up the 30 s.
        if (deadline.hasExpired() || services_.back()->state() != QProcess::Running) {
            error_ = program + QStringLiteral(" did not take its name on the bus");
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

// Call this before anything in the process reads these variables or opens the session bus, as
// values already read are not updated.
void EdsSandbox::useInThisProcess() const {
    for (const QString& name : environment_.keys()) {
        qputenv(name.toLocal8Bit(), environment_.value(name).toLocal8Bit());
    }
    // The loop only sets variables, so one that is absent from environment_ has to be unset
    // separately.
    qunsetenv("DISPLAY");
}

// Returns the helper's standard output, or nullopt if it does not finish within 60 s, crashes or
// exits with a nonzero code. The problem text is optional, and null skips it.
std::optional<QByteArray> EdsSandbox::runHelper(const QStringList& arguments, QString* problem) const {
    QProcess helper;
    helper.setProcessEnvironment(environment_);
    helper.start(QStringLiteral(WENDREL_EDS_HELPER), arguments);
    const bool finished = helper.waitForFinished(60000);
    if (!finished || helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) {
        if (problem != nullptr) {
            *problem =
                QStringLiteral("helper %1 failed: %2")
                    .arg(arguments.join(QLatin1Char(' ')), QString::fromUtf8(helper.readAllStandardError()));
        }
        // A helper that timed out is still running and must be ended before its QProcess is
        // destroyed.
        if (!finished) {
            helper.kill();
            helper.waitForFinished(3000);
        }
        return std::nullopt;
    }
    return helper.readAllStandardOutput();
}

QList<qint64> EdsSandbox::processesOfTheSandbox() const {
    const QByteArray marker =
        markerVariable + '=' + environment_.value(QString::fromLatin1(markerVariable)).toLatin1();
    QList<qint64> found;
    // This process is skipped, so stop() cannot kill its own caller.
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        if (!isProcess || pid == self) {
            continue;
        }
        // The entries in environ are separated by null bytes, and the marker must match a whole
        // entry. Processes whose environment cannot be read are passed over.
        QFile environmentFile(QStringLiteral("/proc/%1/environ").arg(entry));
        if (environmentFile.open(QIODevice::ReadOnly) &&
            environmentFile.readAll().split('\0').contains(marker)) {
            found.append(pid);
        }
    }
    return found;
}

// Returns the processes that were still there after the grace period, and an empty list if all
// ended by themselves.
QList<qint64> EdsSandbox::stop() {
    // A test may call this to inspect the result. The destructor's later call then does nothing.
    if (stopped_) {
        return {};
    }
    stopped_ = true;
    // The factory first (its backends end with it), then the registry, then the bus.
    for (auto service = services_.rbegin(); service != services_.rend(); ++service) {
        stopProcess(**service);
    }
    stopProcess(bus_);
    // The search also finds descendants that inherited the marker but are not held in services_.
    // They get up to 5 s to end by themselves.
    QList<qint64> left = processesOfTheSandbox();
    const QDeadlineTimer deadline(5000);
    while (!left.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(100);
        left = processesOfTheSandbox();
    }
    // Reported to the caller, and not left running.
    for (const qint64 pid : left) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    return left;
}
