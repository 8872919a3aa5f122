// One Wendrel per session: on a private session bus, where every start has a connection of its own as a
// separate process would, and without a bus, with the lock file and socket in a temporary runtime folder.
#include "HelperProcess.h"
#include "platform/linux/SingleInstance.h"
#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Guard { sessionBus, lockFile };
enum class Leaving { releases, isDestroyed };
// How the folder of the lock and socket in the shared temporary folder was planted by someone else.
enum class Planted { besideOtherUsers, folderOpenToAll, linkedFolder, folderOfAnotherUser };

// A user that is not the one running the tests, for what only root can do.
constexpr uid_t someoneElse = 65534;

// In a child process run as someoneElse: listens on `path` (bound before giving up root) and answers
// "ok\n" to the first request. Only async-signal-safe calls after fork(). Returns the child's id.
pid_t answerAsSomeoneElse(const QByteArray& path) {
    const pid_t child = ::fork();
    if (child != 0) {
        return child;
    }
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (listening < 0 || ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::setgid(someoneElse) != 0 || ::setuid(someoneElse) != 0 || ::listen(listening, 1) != 0) {
        ::_exit(2);
    }
    const int connection = ::accept(listening, nullptr, nullptr);
    char request[64];
    if (connection < 0 || ::read(connection, request, sizeof request) <= 0) {
        ::_exit(3);
    }
    const ssize_t written = ::write(connection, "ok\n", 3);
    ::_exit(written == 3 ? 0 : 4);
}

// In a child process run as someoneElse: connects to `path`, asks to be shown and exits with 1 when
// the answer is "ok\n", 0 when there is none within three seconds.
pid_t askAsSomeoneElse(const QByteArray& path) {
    const pid_t child = ::fork();
    if (child != 0) {
        return child;
    }
    if (::setgid(someoneElse) != 0 || ::setuid(someoneElse) != 0) {
        ::_exit(2);
    }
    const int connection = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (connection < 0 || ::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::_exit(3);
    }
    if (::write(connection, "activate\n", 9) != 9) {
        ::_exit(4);
    }
    pollfd answer{connection, POLLIN, 0};
    char reply[3] = {};
    if (::poll(&answer, 1, 3000) == 1 && ::read(connection, reply, 3) == 3 && reply[0] == 'o' &&
        reply[1] == 'k') {
        ::_exit(1);
    }
    ::_exit(0);
}

// Waits for the child, handling events meanwhile; its exit code, or -1.
int exitCodeOf(pid_t child) {
    int status = 0;
    QElapsedTimer waited;
    waited.start();
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (waited.elapsed() > 10000) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

Q_DECLARE_METATYPE(Guard)
Q_DECLARE_METATYPE(Leaving)
Q_DECLARE_METATYPE(Planted)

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
    void commandAsksTheRunningOneToJoin_data();
    void commandAsksTheRunningOneToJoin();
    void nextStartClaimsOnceTheFirstHasGone_data();
    void nextStartClaimsOnceTheFirstHasGone();
    void lockOfAWendrelThatDiedIsTakenOver();
    void socketIsOnlyForTheUser();
    void socketAnswersOnlyTheRequestWord_data();
    void socketAnswersOnlyTheRequestWord();
    void lockPlantedInASharedFolderIsNotObeyed_data();
    void lockPlantedInASharedFolderIsNotObeyed();
    void socketAnswersOnlyTheSameUser();
    void answerOfAnotherUserDoesNotCount();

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

void SingleInstanceTest::commandAsksTheRunningOneToJoin_data() {
    addGuardRows();
}

void SingleInstanceTest::commandAsksTheRunningOneToJoin() {
    QFETCH(Guard, guard);
    QVERIFY(!start(guard)->askRunningToJoin({}));

    auto first = start(guard);
    QVERIFY(first->claim());
    auto command = start(guard);
    // Until the program answers joins, there is nothing to join.
    auto answer = command->askRunningToJoin({});
    QVERIFY(answer);
    QVERIFY(answer->link.isEmpty());

    QList<SingleInstance::JoinRequest> asked;
    first->setJoinHandler([&asked](const SingleInstance::JoinRequest& request) {
        asked.append(request);
        // A title with a tab and a line break cannot cut the answer short.
        return SingleInstance::JoinAnswer{QStringLiteral("Design\treview\nweekly"),
                                          QStringLiteral("https://meet.jit.si/Review?x=1&y=2")};
    });
    for (const auto& request : {SingleInstance::JoinRequest{.skipRunning = false, .open = true},
                                SingleInstance::JoinRequest{.skipRunning = true, .open = false}}) {
        answer = command->askRunningToJoin(request);
        QVERIFY2(answer, qPrintable(logged_.join(QLatin1Char('\n'))));
        QCOMPARE(answer->link, QStringLiteral("https://meet.jit.si/Review?x=1&y=2"));
        QVERIFY(answer->title.startsWith(QStringLiteral("Design")));
        // Over the socket the answer is one line; the bus carries the title as it is.
        QCOMPARE(answer->title.contains(QLatin1Char('\n')), guard == Guard::sessionBus);
        QCOMPARE(asked.last().skipRunning, request.skipRunning);
        QCOMPARE(asked.last().open, request.open);
    }
    QCOMPARE(asked.size(), 2);
    first.reset();
    QVERIFY(!command->askRunningToJoin({}));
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
    QTest::newRow("a join word") << QByteArray("join-next\n") << 0 << QByteArray("none\n");
    QTest::newRow("a join word, then another") << QByteArray("print\nactivate\n") << 0 << QByteArray();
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

void SingleInstanceTest::lockPlantedInASharedFolderIsNotObeyed_data() {
    QTest::addColumn<Planted>("planted");
    QTest::newRow("lock and socket beside other users'") << Planted::besideOtherUsers;
    QTest::newRow("folder others may enter") << Planted::folderOpenToAll;
    QTest::newRow("folder that is a link") << Planted::linkedFolder;
    QTest::newRow("folder of another user") << Planted::folderOfAnotherUser;
}

// Without a session bus and XDG_RUNTIME_DIR, another user of the computer planted a lock naming a live
// Wendrel and a socket that answers: every start gave up and no alert ever came.
void SingleInstanceTest::lockPlantedInASharedFolderIsNotObeyed() {
    QFETCH(Planted, planted);
    if (planted == Planted::folderOfAnotherUser && ::geteuid() != 0) {
        QSKIP("only root can make a folder of another user's");
    }
    const QString shared = runtime_->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("TMPDIR", QFile::encodeName(shared));
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(runtime_->filePath(QStringLiteral("cache"))));
    const auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", savedTemporary);
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("XDG_CACHE_HOME", savedCache);
    });

    const QString userFolder = shared + QStringLiteral("/wendrel-%1").arg(::geteuid());
    QString plantedPath = userFolder + QStringLiteral("/wendrel");
    switch (planted) {
    case Planted::besideOtherUsers:
        plantedPath = userFolder; // where the lock and socket of every user used to be
        break;
    case Planted::folderOpenToAll:
        QVERIFY(QDir().mkpath(userFolder));
        QVERIFY(::chmod(QFile::encodeName(userFolder).constData(), 0777) == 0);
        break;
    case Planted::linkedFolder: {
        const QString elsewhere = runtime_->filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0700) == 0);
        QVERIFY(QFile::link(elsewhere, userFolder));
        break;
    }
    case Planted::folderOfAnotherUser:
        QVERIFY(QDir().mkpath(userFolder));
        QVERIFY(::chmod(QFile::encodeName(userFolder).constData(), 0700) == 0);
        break;
    }
    // A live process holds the lock; the socket answers every request.
    QLockFile plantedLock(plantedPath + QStringLiteral(".lock"));
    QVERIFY(plantedLock.tryLock(0));
    QLocalServer answering;
    QVERIFY(answering.listen(plantedPath + QStringLiteral(".socket")));
    int asked = 0;
    connect(&answering, &QLocalServer::newConnection, &answering, [&] {
        while (QLocalSocket* socket = answering.nextPendingConnection()) {
            ++asked;
            socket->write("ok\n");
            socket->disconnectFromServer();
        }
    });
    if (planted == Planted::folderOfAnotherUser) {
        QVERIFY(::chown(QFile::encodeName(userFolder).constData(), someoneElse, someoneElse) == 0);
    }

    const auto startWithoutBus = [this] {
        return std::make_unique<SingleInstance>([this](const QString& line) { logged_.append(line); },
                                                QDBusConnection(QStringLiteral("no bus")),
                                                SingleInstance::defaultLockPath());
    };
    auto first = startWithoutBus();
    QCOMPARE(first->claim(), true);
    QVERIFY(!logged_.filter(QStringLiteral("not a folder of your own")).isEmpty() ||
            planted == Planted::besideOtherUsers);
    // A later start asks this one, never the planted socket.
    QSignalSpy activated(first.get(), &SingleInstance::activationRequested);
    auto second = startWithoutBus();
    QVERIFY(!second->claim());
    QVERIFY(second->activatePrimary());
    QCOMPARE(activated.count(), 1);
    QCOMPARE(asked, 0);
    ::chown(QFile::encodeName(userFolder).constData(), ::geteuid(), ::getegid());
}

// A socket that another user can reach answers no one but this user.
void SingleInstanceTest::socketAnswersOnlyTheSameUser() {
    if (::geteuid() != 0) {
        QSKIP("only root can connect as another user");
    }
    auto first = start(Guard::lockFile);
    QVERIFY(first->claim());
    QSignalSpy asked(first.get(), &SingleInstance::activationRequested);
    // Opened up by hand, as a careless set-up could.
    QVERIFY(::chmod(QFile::encodeName(runtime_->path()).constData(), 0711) == 0);
    const QByteArray socket = QFile::encodeName(lockPath() + QStringLiteral(".socket"));
    QVERIFY(::chmod(socket.constData(), 0777) == 0);
    QCOMPARE(exitCodeOf(askAsSomeoneElse(socket)), 0);
    QCOMPARE(asked.count(), 0);
    ::chmod(QFile::encodeName(runtime_->path()).constData(), 0700);
}

// A socket of another user's in the user's folder is not the running Wendrel, whatever it answers.
void SingleInstanceTest::answerOfAnotherUserDoesNotCount() {
    if (::geteuid() != 0) {
        QSKIP("only root can answer as another user");
    }
    const QByteArray socket = QFile::encodeName(lockPath() + QStringLiteral(".socket"));
    const pid_t answering = answerAsSomeoneElse(socket);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lockPath() + QStringLiteral(".socket")), 5000);
    QTest::qWait(100); // until it listens
    auto command = start(Guard::lockFile);
    QVERIFY(!command->askRunning(SingleInstance::Request::activate));
    ::kill(answering, SIGKILL);
    exitCodeOf(answering);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
