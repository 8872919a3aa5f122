#include "platform/linux/SingleInstance.h"

#include "common/AppIdentity.h"
#include "common/PlainText.h"
#include "common/PrivateFiles.h"
#include "common/XdgPaths.h"

#include <QDBusMessage>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString serviceName = QString::fromLatin1(AppIdentity::applicationId);
// "/app/wendrel/Wendrel" for "app.wendrel.Wendrel".
const QString objectPath =
    QLatin1Char('/') + QString(serviceName).replace(QLatin1Char('.'), QLatin1Char('/'));
const QString interfaceName = serviceName;

// What a later start sends over the socket, and what the first answers.
const QByteArray activateRequest = QByteArrayLiteral("activate\n");
const QByteArray effectsEditorRequest = QByteArrayLiteral("effects-editor\n");
const QByteArray activateAnswer = QByteArrayLiteral("ok\n");
// `wendrel join`: the request names whether to pass over the running alert and whether to open the link;
// the answer is "join", the title and the link separated by tabs, or "none".
const QByteArray joinRequests[] = {QByteArrayLiteral("join\n"), QByteArrayLiteral("join-next\n"),
                                   QByteArrayLiteral("print\n"), QByteArrayLiteral("print-next\n")};
const QByteArray joinAnswerWord = QByteArrayLiteral("join");
const QByteArray nothingToJoinAnswer = QByteArrayLiteral("none");
// A title and a link with room to spare; a longer answer is cut off and refused.
constexpr qsizetype longestJoinAnswer = 64 * 1024;
const qsizetype longestRequest =
    std::max({activateRequest.size(), effectsEditorRequest.size(), joinRequests[3].size()});

QByteArray joinRequestWord(const SingleInstance::JoinRequest& request) {
    return joinRequests[(request.open ? 0 : 2) + (request.skipRunning ? 1 : 0)];
}

std::optional<SingleInstance::JoinRequest> joinRequestOf(const QByteArray& word) {
    for (int index = 0; index < 4; ++index) {
        if (word == joinRequests[index]) {
            return SingleInstance::JoinRequest{.skipRunning = index % 2 == 1, .open = index < 2};
        }
    }
    return std::nullopt;
}

// A title as one line without tabs, so that it cannot end the answer early.
QString answerField(const QString& text) {
    QString field = PlainText::oneLine(text);
    field.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return field;
}

QByteArray requestWord(SingleInstance::Request request) {
    return request == SingleInstance::Request::openEffectsEditor ? effectsEditorRequest : activateRequest;
}

QString requestMethod(SingleInstance::Request request) {
    return request == SingleInstance::Request::openEffectsEditor ? QStringLiteral("OpenEffectsEditor")
                                                                 : QStringLiteral("Activate");
}

// RequestName: fail rather than wait in the queue; the answers that make us the owner.
constexpr uint doNotQueue = 4;
constexpr uint becameOwner = 1;
constexpr uint alreadyOwner = 4;

int milliseconds(std::chrono::milliseconds duration) {
    return static_cast<int>(duration.count());
}

QDBusMessage busDaemonCall(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(arguments);
    return call;
}

// Whether the process at the other end of the connected local socket runs as this user.
bool peerIsThisUser(qintptr descriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return descriptor >= 0 &&
           ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof credentials && credentials.uid == ::geteuid();
}

// The object a later start calls on the session bus.
class ActivationObject final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", WENDREL_APPLICATION_ID)
public:
    using JoinHandler = SingleInstance::JoinHandler;

    ActivationObject(JoinHandler join, QObject* parent)
        : QObject(parent)
        , join_(std::move(join)) {}
signals:
    void activated();
    void effectsEditorRequested();
public slots:
    void Activate() { emit activated(); }
    void OpenEffectsEditor() { emit effectsEditorRequested(); }
    // The meeting's title and link, or two empty texts when there is nothing to join.
    QStringList Join(bool skipRunning, bool open) {
        const SingleInstance::JoinAnswer answer = join_({.skipRunning = skipRunning, .open = open});
        return {answer.title, answer.link};
    }

private:
    JoinHandler join_;
};

} // namespace

SingleInstance::SingleInstance(Logger log, const QDBusConnection& sessionBus, const QString& lockPath,
                               QObject* parent)
    : QObject(parent)
    , log_(std::move(log))
    , bus_(sessionBus)
    , lockPath_(lockPath) {}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::defaultLockPath() {
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeFolder.isEmpty()) {
        return QDir(runtimeFolder).filePath(QStringLiteral("wendrel"));
    }
    // The temporary folder is shared by every user of the computer: a folder of the user's own in it.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("wendrel-%1/wendrel").arg(::geteuid()));
}

bool SingleInstance::isOwnFolder(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat status {};
    return ::lstat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::optional<QString> SingleInstance::ownLockPath() {
    if (ownLockPath_) {
        return *ownLockPath_;
    }
    const QString folder = QFileInfo(lockPath_).path();
    if (isOwnFolder(folder)) {
        ownLockPath_ = lockPath_;
        return lockPath_;
    }
    const QString cacheFolder = XdgPaths::wendrelCacheFolder();
    if (PrivateFiles::makeFolder(cacheFolder) && isOwnFolder(cacheFolder)) {
        const QString fallback = QDir(cacheFolder).filePath(QFileInfo(lockPath_).fileName());
        log_(QStringLiteral(
                 "Single instance: %1 is not a folder of your own that only you may enter; using %2.lock")
                 .arg(folder, fallback));
        ownLockPath_ = fallback;
        return fallback;
    }
    log_(QStringLiteral(
             "Single instance: neither %1 nor %2 is a folder of your own that only you may enter; a "
             "second Wendrel could start")
             .arg(folder, cacheFolder));
    ownLockPath_ = std::optional<QString>();
    return std::nullopt;
}

bool SingleInstance::claim() {
    if (primary_) {
        return true;
    }
    if (bus_.isConnected()) {
        if (const std::optional<bool> owner = claimBusName()) {
            guard_ = Guard::busName;
            primary_ = *owner;
            return primary_;
        }
    } else {
        log_(QStringLiteral("Single instance: no session bus; %1.lock keeps one Wendrel running")
                 .arg(lockPath_));
    }
    primary_ = claimLockFile();
    return primary_;
}

std::optional<bool> SingleInstance::claimBusName() {
    auto* object =
        new ActivationObject([this](const JoinRequest& request) { return answerJoin(request); }, this);
    connect(object, &ActivationObject::activated, this, &SingleInstance::activationRequested);
    connect(object, &ActivationObject::effectsEditorRequested, this, &SingleInstance::effectsEditorRequested);
    // Exported before the name is taken, so that whoever sees the name can call it.
    if (!bus_.registerObject(objectPath, object, QDBusConnection::ExportAllSlots)) {
        log_(QStringLiteral(
                 "Single instance: %1 is already taken on this session bus connection; using %2.lock")
                 .arg(objectPath, lockPath_));
        delete object;
        return std::nullopt;
    }
    const QDBusMessage reply =
        bus_.call(busDaemonCall(QStringLiteral("RequestName"), {serviceName, doNotQueue}), QDBus::Block,
                  milliseconds(answerTimeout));
    const bool answered = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1;
    const uint result = answered ? reply.arguments().constFirst().toUInt() : 0;
    if (result == becameOwner || result == alreadyOwner) {
        busObject_ = object;
        return true;
    }
    bus_.unregisterObject(objectPath);
    delete object;
    if (!answered) {
        log_(QStringLiteral("Single instance: the session bus did not grant or refuse %1 (%2); using %3.lock")
                 .arg(serviceName, reply.errorMessage(), lockPath_));
        return std::nullopt;
    }
    return false;
}

bool SingleInstance::claimLockFile() {
    const std::optional<QString> lockPath = ownLockPath();
    if (!lockPath) {
        guard_ = Guard::none;
        return true;
    }
    guard_ = Guard::lockFile;
    lock_ = std::make_unique<QLockFile>(*lockPath + QStringLiteral(".lock"));
    // Held for as long as Wendrel runs: only a dead owner makes the lock stale, never its age.
    lock_->setStaleLockTime(std::chrono::milliseconds::zero());
    if (!lock_->tryLock(std::chrono::milliseconds::zero())) {
        if (lock_->error() == QLockFile::LockFailedError) {
            return false;
        }
        log_(QStringLiteral("Single instance: cannot create %1.lock (%2); a second Wendrel could start")
                 .arg(*lockPath, lock_->error() == QLockFile::PermissionError
                                     ? QStringLiteral("permission denied")
                                     : QStringLiteral("unknown error")));
        lock_.reset();
        guard_ = Guard::none;
        return true;
    }
    const QString socketPath = *lockPath + QStringLiteral(".socket");
    // We hold the lock, so a socket already there was left by a Wendrel that died.
    QLocalServer::removeServer(socketPath);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptLocalRequests);
    if (!server_->listen(socketPath)) {
        log_(QStringLiteral("Single instance: cannot listen on %1 (%2); a second start cannot reach this one")
                 .arg(socketPath, server_->errorString()));
    }
    return true;
}

void SingleInstance::acceptLocalRequests() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Only this user's own starts may ask.
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(longestRequest + 1);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answerLocalRequest(socket); });
        // A caller that never finishes its request is dropped.
        QTimer::singleShot(answerTimeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
}

void SingleInstance::answerLocalRequest(QLocalSocket* socket) {
    QList<QByteArray> known = {activateRequest, effectsEditorRequest};
    for (const QByteArray& word : joinRequests) {
        known.append(word);
    }
    const QByteArray pending = socket->peek(longestRequest + 1);
    for (const QByteArray& word : known) {
        if (pending.size() < word.size() && word.startsWith(pending)) {
            return; // the rest is still on its way
        }
    }
    const QByteArray request = socket->read(longestRequest + 1);
    if (!known.contains(request)) {
        socket->abort();
        return;
    }
    if (const std::optional<JoinRequest> join = joinRequestOf(request)) {
        const JoinAnswer answer = answerJoin(*join);
        if (answer.link.isEmpty()) {
            socket->write(nothingToJoinAnswer + '\n');
        } else {
            socket->write(joinAnswerWord + '\t' + answerField(answer.title).toUtf8() + '\t' +
                          answerField(answer.link).toUtf8() + '\n');
        }
        socket->disconnectFromServer();
        return;
    }
    socket->write(activateAnswer);
    socket->disconnectFromServer();
    if (request == effectsEditorRequest) {
        emit effectsEditorRequested();
    } else {
        emit activationRequested();
    }
}

bool SingleInstance::activatePrimary() {
    if (primary_) {
        return false;
    }
    switch (guard_) {
    case Guard::busName:
        return activateOverBus(Request::activate, true);
    case Guard::lockFile:
        return activateOverSocket(Request::activate, true);
    case Guard::none:
        break;
    }
    return false;
}

bool SingleInstance::askRunning(Request request) {
    if (primary_) {
        return false;
    }
    return (bus_.isConnected() && activateOverBus(request, false)) || activateOverSocket(request, false);
}

SingleInstance::JoinAnswer SingleInstance::answerJoin(const JoinRequest& request) const {
    return joinHandler_ ? joinHandler_(request) : JoinAnswer{};
}

std::optional<SingleInstance::JoinAnswer> SingleInstance::askRunningToJoin(const JoinRequest& request) {
    if (primary_) {
        return std::nullopt;
    }
    if (bus_.isConnected()) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Join"));
        call << request.skipRunning << request.open;
        call.setAutoStartService(false);
        const QDBusMessage reply = bus_.call(call, QDBus::BlockWithGui, milliseconds(answerTimeout));
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
            const QStringList fields = reply.arguments().constFirst().toStringList();
            if (fields.size() == 2) {
                return JoinAnswer{fields.at(0), fields.at(1)};
            }
        }
    }
    const std::optional<QByteArray> line =
        exchangeOverSocket(joinRequestWord(request), longestJoinAnswer, false);
    if (!line) {
        return std::nullopt;
    }
    if (*line == nothingToJoinAnswer) {
        return JoinAnswer{};
    }
    const QList<QByteArray> fields = line->split('\t');
    if (fields.size() != 3 || fields.at(0) != joinAnswerWord) {
        return std::nullopt;
    }
    return JoinAnswer{QString::fromUtf8(fields.at(1)), QString::fromUtf8(fields.at(2))};
}

bool SingleInstance::activateOverBus(Request request, bool logFailure) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, requestMethod(request));
    // A command asks only a Wendrel that runs; it starts none.
    call.setAutoStartService(logFailure);
    // Events keep being handled while waiting, in case the first start lives in this very thread.
    const QDBusMessage reply = bus_.call(call, QDBus::BlockWithGui, milliseconds(answerTimeout));
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (!logFailure) {
            return false;
        }
        log_(QStringLiteral("Single instance: the running Wendrel did not answer on the session bus (%1)")
                 .arg(reply.errorMessage()));
        return false;
    }
    return true;
}

bool SingleInstance::activateOverSocket(Request request, bool logFailure) {
    const std::optional<QByteArray> answer =
        exchangeOverSocket(requestWord(request), activateAnswer.size(), logFailure);
    return answer && *answer + '\n' == activateAnswer;
}

std::optional<QByteArray> SingleInstance::exchangeOverSocket(const QByteArray& request,
                                                             qsizetype longestAnswer, bool logFailure) {
    QLocalSocket socket;
    QEventLoop loop;
    QByteArray answer;
    bool finished = false;
    const auto finish = [&] {
        finished = true;
        loop.quit();
    };
    const auto readAnswer = [&] {
        answer += socket.read(std::max<qint64>(0, longestAnswer - answer.size()));
    };
    connect(&socket, &QLocalSocket::connected, &loop, [&] {
        // Only a Wendrel of this user's is asked, and only its answer counts.
        if (!peerIsThisUser(socket.socketDescriptor())) {
            socket.abort();
            return;
        }
        socket.write(request);
    });
    connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        readAnswer();
        if (answer.contains('\n') || answer.size() >= longestAnswer) {
            finish();
        }
    });
    connect(&socket, &QLocalSocket::disconnected, &loop, finish);
    connect(&socket, &QLocalSocket::errorOccurred, &loop, finish);
    QTimer::singleShot(answerTimeout, &loop, finish);

    const std::optional<QString> lockPath = ownLockPath();
    if (!lockPath) {
        return std::nullopt;
    }
    socket.connectToServer(*lockPath + QStringLiteral(".socket"));
    if (!finished && socket.state() != QLocalSocket::UnconnectedState) {
        loop.exec();
    }
    if (socket.isReadable()) {
        readAnswer();
    }
    const qsizetype end = answer.indexOf('\n');
    if (end < 0) {
        if (logFailure) {
            log_(QStringLiteral("Single instance: the running Wendrel did not answer on %1.socket (%2)")
                     .arg(*lockPath, socket.errorString()));
        }
        return std::nullopt;
    }
    return answer.left(end);
}

void SingleInstance::release() {
    if (busObject_ != nullptr) {
        bus_.unregisterObject(objectPath);
        bus_.call(busDaemonCall(QStringLiteral("ReleaseName"), {serviceName}), QDBus::Block,
                  milliseconds(answerTimeout));
        delete busObject_;
        busObject_ = nullptr;
    }
    if (server_ != nullptr) {
        server_->close(); // removes the socket file
        delete server_;
        server_ = nullptr;
    }
    if (lock_) {
        lock_->unlock();
        lock_.reset();
    }
    primary_ = false;
    guard_ = Guard::none;
}

#include "SingleInstance.moc"
