// One Wendrel per session: on a private session bus, where every start has a connection of its own as a
// separate process would, and without a bus, with the lock file and socket in a temporary runtime folder.
#include "HelperProcess.h"
#include "platform/linux/SingleInstance.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

namespace {

enum class Guard { sessionBus, lockFile };
enum class Leaving { releases, isDestroyed };

} // namespace

Q_DECLARE_METATYPE(Guard)
Q_DECLARE_METATYPE(Leaving)

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void laterStartAsksTheFirst_data();
    void laterStartAsksTheFirst();
    void askingFailsOnceTheFirstHasGone_data();
    void commandAsksTheRunningOneToOpenTheEditor_data();
    void commandAsksTheRunningOneToOpenTheEditor();
    void askingFailsOnceTheFirstHasGone();
    void nextStartClaimsOnceTheFirstHasGone_data();
    void nextStartClaimsOnceTheFirstHasGone();
    void lockOfAWendrelThatDiedIsTakenOver();
    void socketIsOnlyForTheUser();
    void socketAnswersOnlyTheRequestWord_data();
    void socketAnswersOnlyTheRequestWord();

private:
    static void addGuardRows();
    // A start of Wendrel as a process of its own would make it.
    std::unique_ptr<SingleInstance> start(Guard guard);
    QString lockPath() const { return runtime_->filePath(QStringLiteral("wendrel")); }

    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<QTemporaryDir> runtime_;
    QStringList connectionNames_;
    QStringList logged_;
};

void SingleInstanceTest::initTestCase() {
    bus_ = std::make_unique<PrivateBus>();
    QVERIFY2(bus_->isRunning(), qPrintable(bus_->errorText()));
}

void SingleInstanceTest::cleanupTestCase() {
    for (const QString& name : std::as_const(connectionNames_)) {
        QDBusConnection::disconnectFromBus(name);
    }
    bus_.reset();
}

void SingleInstanceTest::init() {
    runtime_ = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime_->isValid());
    logged_.clear();
}

std::unique_ptr<SingleInstance> SingleInstanceTest::start(Guard guard) {
    QDBusConnection bus(QStringLiteral("no bus"));
    if (guard == Guard::sessionBus) {
        const QString name = QStringLiteral("start-%1").arg(connectionNames_.size());
        connectionNames_.append(name);
        bus = QDBusConnection::connectToBus(bus_->address(), name);
    }
    return std::make_unique<SingleInstance>([this](const QString& line) { logged_.append(line); }, bus,
                                            lockPath());
}

void SingleInstanceTest::addGuardRows() {
    QTest::addColumn<Guard>("guard");
    QTest::newRow("session bus") << Guard::sessionBus;
    QTest::newRow("lock file") << Guard::lockFile;
}

void SingleInstanceTest::laterStartAsksTheFirst_data() {
    addGuardRows();
}

void SingleInstanceTest::laterStartAsksTheFirst() {
    QFETCH(Guard, guard);
    auto first = start(guard);
    QVERIFY(first->claim());
    QSignalSpy asked(first.get(), &SingleInstance::activationRequested);

    auto second = start(guard);
    QVERIFY(!second->claim());
    QVERIFY2(second->activatePrimary(), qPrintable(logged_.join(QLatin1Char('\n'))));
    QCOMPARE(asked.count(), 1);

    auto third = start(guard);
    QVERIFY(!third->claim());
    QVERIFY(third->activatePrimary());
    QCOMPARE(asked.count(), 2);
    // The first start does not ask itself.
    QVERIFY(!first->activatePrimary());
    QCOMPARE(asked.count(), 2);
}

void SingleInstanceTest::askingFailsOnceTheFirstHasGone_data() {
    addGuardRows();
}

void SingleInstanceTest::askingFailsOnceTheFirstHasGone() {
    QFETCH(Guard, guard);
    auto first = start(guard);
    QVERIFY(first->claim());
    auto second = start(guard);
    QVERIFY(!second->claim());
    first.reset();

    QVERIFY(!second->activatePrimary());
    QVERIFY(!logged_.isEmpty());
}

void SingleInstanceTest::commandAsksTheRunningOneToOpenTheEditor_data() {
    addGuardRows();
}

void SingleInstanceTest::commandAsksTheRunningOneToOpenTheEditor() {
    QFETCH(Guard, guard);
    // With nothing running, a command hears no answer and says nothing about it.
    QVERIFY(!start(guard)->askRunning(SingleInstance::Request::openEffectsEditor));
    QVERIFY2(logged_.isEmpty(), qPrintable(logged_.join(QLatin1Char('\n'))));

    auto first = start(guard);
    QVERIFY(first->claim());
    QSignalSpy editor(first.get(), &SingleInstance::effectsEditorRequested);
    QSignalSpy activated(first.get(), &SingleInstance::activationRequested);
    // A command claims nothing: it asks, and the first start stays the one.
    auto command = start(guard);
    QVERIFY2(command->askRunning(SingleInstance::Request::openEffectsEditor),
             qPrintable(logged_.join(QLatin1Char('\n'))));
    QCOMPARE(editor.count(), 1);
    QCOMPARE(activated.count(), 0);
    QVERIFY(command->askRunning(SingleInstance::Request::activate));
    QCOMPARE(activated.count(), 1);
    QCOMPARE(editor.count(), 1);
    auto later = start(guard);
    QVERIFY(!later->claim());

    first.reset();
    QVERIFY(!command->askRunning(SingleInstance::Request::openEffectsEditor));
}

void SingleInstanceTest::nextStartClaimsOnceTheFirstHasGone_data() {
    QTest::addColumn<Guard>("guard");
    QTest::addColumn<Leaving>("leaving");
    QTest::newRow("session bus, released") << Guard::sessionBus << Leaving::releases;
    QTest::newRow("session bus, destroyed") << Guard::sessionBus << Leaving::isDestroyed;
    QTest::newRow("lock file, released") << Guard::lockFile << Leaving::releases;
    QTest::newRow("lock file, destroyed") << Guard::lockFile << Leaving::isDestroyed;
}

void SingleInstanceTest::nextStartClaimsOnceTheFirstHasGone() {
    QFETCH(Guard, guard);
    QFETCH(Leaving, leaving);
    auto first = start(guard);
    QVERIFY(first->claim());
    QSignalSpy firstAsked(first.get(), &SingleInstance::activationRequested);
    if (leaving == Leaving::releases) {
        first->release();
    } else {
        first.reset();
    }

    auto next = start(guard);
    QVERIFY(next->claim());
    QSignalSpy nextAsked(next.get(), &SingleInstance::activationRequested);
    auto later = start(guard);
    QVERIFY(!later->claim());
    QVERIFY(later->activatePrimary());
    QCOMPARE(nextAsked.count(), 1);
    if (first) {
        QCOMPARE(firstAsked.count(), 0);
    }
}

void SingleInstanceTest::lockOfAWendrelThatDiedIsTakenOver() {
    HelperProcess other(QStringLiteral(WENDREL_SINGLE_INSTANCE_HELPER), QString(), {lockPath()});
    QVERIFY2(other.waitForLine(QStringLiteral("primary")), qPrintable(other.output()));

    // While it runs, it is the one asked.
    auto second = start(Guard::lockFile);
    QVERIFY(!second->claim());
    QVERIFY(second->activatePrimary());
    QVERIFY(other.waitForLine(QStringLiteral("activated")));
    second.reset();

    // Killed, it leaves its lock file and socket behind.
    QCOMPARE(::kill(static_cast<pid_t>(other.processId()), SIGKILL), 0);
    other.stop();
    QVERIFY(QFileInfo::exists(lockPath() + QStringLiteral(".lock")));
    QVERIFY(QFileInfo::exists(lockPath() + QStringLiteral(".socket")));

    auto next = start(Guard::lockFile);
    QVERIFY2(next->claim(), qPrintable(logged_.join(QLatin1Char('\n'))));
    QSignalSpy asked(next.get(), &SingleInstance::activationRequested);
    auto later = start(Guard::lockFile);
    QVERIFY(!later->claim());
    QVERIFY(later->activatePrimary());
    QCOMPARE(asked.count(), 1);
}

void SingleInstanceTest::socketIsOnlyForTheUser() {
    auto first = start(Guard::lockFile);
    QVERIFY(first->claim());
    const QFileInfo socket(lockPath() + QStringLiteral(".socket"));
    QVERIFY(socket.exists());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(socket.permissions() & others, QFile::Permissions());
}

void SingleInstanceTest::socketAnswersOnlyTheRequestWord_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("activations");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("the request word") << QByteArray("activate\n") << 1 << QByteArray("ok\n");
    QTest::newRow("the editor's word, then another")
        << QByteArray("effects-editor\nactivate\n") << 0 << QByteArray();
    QTest::newRow("another word") << QByteArray("quit\n") << 0 << QByteArray();
    QTest::newRow("the word without its line end") << QByteArray("activatex") << 0 << QByteArray();
    QTest::newRow("the word twice") << QByteArray("activate\nactivate\n") << 0 << QByteArray();
    QTest::newRow("a long line") << QByteArray(64 * 1024, 'a') << 0 << QByteArray();
}

void SingleInstanceTest::socketAnswersOnlyTheRequestWord() {
    QFETCH(QByteArray, request);
    QFETCH(int, activations);
    QFETCH(QByteArray, answer);
    auto first = start(Guard::lockFile);
    QVERIFY(first->claim());
    QSignalSpy asked(first.get(), &SingleInstance::activationRequested);

    QLocalSocket client;
    QSignalSpy closed(&client, &QLocalSocket::disconnected);
    client.connectToServer(lockPath() + QStringLiteral(".socket"));
    QVERIFY(client.waitForConnected(5000));
    client.write(request);
    QVERIFY(closed.wait(5000)); // well before the time a silent caller gets
    QCOMPARE(client.readAll(), answer);
    QCOMPARE(asked.count(), activations);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
