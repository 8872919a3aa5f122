#include "common/Settings.h"
#include "common/TimerSource.h"
#include "onboarding/OnboardingModel.h"
#include "platform/linux/LinuxPresenceBackend.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The desktop's backend, except that asking for accessibility leaves it to the user: it is turned on
// in the settings, which the test stands for.
class AskingLeftToTheUser final : public PresenceBackend {
public:
    std::vector<RunningApp> runningApps(const QStringList& names) override { return real.runningApps(names); }
    std::vector<PresenceElementPtr> windows(const RunningApp& app) override { return real.windows(app); }
    PresenceElementPtr menuBar(const RunningApp& app) override { return real.menuBar(app); }
    std::vector<QSizeF> screenSizes() override { return real.screenSizes(); }
    bool isTrusted() override { return real.isTrusted(); }
    bool windowsReadable() override { return real.windowsReadable(); }
    void requestAccess() override { ++requests; }
    bool isMicrophoneInUse() override { return false; }

    LinuxPresenceBackend real;
    int requests = 0;
};

const QString busLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

} // namespace

// Trust polling against a real accessibility bus on a private session bus (dbus-run-session): the
// model sees IsEnabled of org.a11y.Status turn true within about a second, however it was turned on.
class AccessibilityTrustTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void allowingTurnsItOnAndThePollSeesIt();
    void turnedOnInTheSettingsIsSeenByThePoll();
    void cleanupTestCase();

private:
    static bool setEnabled(bool enabled);
    std::unique_ptr<OnboardingModel> makeModel(PresenceBackend& backend);

    QTemporaryDir runtimeDirectory_;
    QProcess launcher_;
    EventLoopTimers timers_;
    MemorySettings settings_;
};

void AccessibilityTrustTest::initTestCase() {
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run through dbus-run-session");
    qunsetenv("DISPLAY");
    qunsetenv("AT_SPI_BUS_ADDRESS");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Turning accessibility on writes the desktop setting; keep it in the launcher's memory.
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    // The accessibility bus's socket goes into the runtime folder, by default one per user: another
    // launcher there, as in a test running beside this one, would replace it.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory_.path());
    launcher_.setProcessEnvironment(environment);
    launcher_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher_.start(busLauncher, {QStringLiteral("--launch-immediately")});
    QVERIFY2(launcher_.waitForStarted(5000), qPrintable(launcher_.errorString()));
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    QTRY_VERIFY_WITH_TIMEOUT(bus->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value(), 10000);
}

void AccessibilityTrustTest::init() {
    QVERIFY(setEnabled(false));
}

void AccessibilityTrustTest::cleanupTestCase() {
    launcher_.terminate();
    if (!launcher_.waitForFinished(5000)) {
        launcher_.kill();
        launcher_.waitForFinished(5000);
    }
}

bool AccessibilityTrustTest::setEnabled(bool enabled) {
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
        << QVariant::fromValue(QDBusVariant(enabled));
    return QDBusConnection::sessionBus().call(set, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

std::unique_ptr<OnboardingModel> AccessibilityTrustTest::makeModel(PresenceBackend& backend) {
    return std::make_unique<OnboardingModel>(OnboardingModel::Step::accessibility, OnboardingCallbacks{},
                                             backend, timers_, settings_);
}

void AccessibilityTrustTest::allowingTurnsItOnAndThePollSeesIt() {
    LinuxPresenceBackend backend;
    const auto model = makeModel(backend);
    QVERIFY(!model->accessibilityTrusted());

    model->allowAccessibility();
    QVERIFY2(backend.isTrusted(), "asking turns IsEnabled on");
    QVERIFY2(!model->accessibilityTrusted(), "the step changes through the poll");
    QTRY_VERIFY_WITH_TIMEOUT(model->accessibilityTrusted(), 2500);
    QVERIFY(!model->isPollingTrust());
}

void AccessibilityTrustTest::turnedOnInTheSettingsIsSeenByThePoll() {
    AskingLeftToTheUser backend;
    const auto model = makeModel(backend);
    model->openAccessibilitySettings();
    QCOMPARE(backend.requests, 1);
    // Polls go by while accessibility stays off.
    QTest::qWait(1500);
    QVERIFY(!model->accessibilityTrusted());
    QVERIFY(model->isPollingTrust());

    QVERIFY(setEnabled(true));
    QTRY_VERIFY_WITH_TIMEOUT(model->accessibilityTrusted(), 2500);
    QVERIFY(!model->isPollingTrust());
}

QTEST_GUILESS_MAIN(AccessibilityTrustTest)
#include "tst_accessibilitytrust.moc"
