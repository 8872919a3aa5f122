#pragma once

#include <QDBusConnection>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

// Keeps one Wendrel per user session. The first start owns the session-bus name app.wendrel.Wendrel and
// answers Activate() of the interface app.wendrel.Wendrel at /app/wendrel/Wendrel; a later start finds the
// name taken and asks the first to show itself. OpenEffectsEditor() asks it to open the custom effects
// window instead, and Join(skipRunning, open) to open the link of the meeting to join (or only name it),
// answering its title and link.
//
// Without a session bus the first start holds the lock file `<lockPath>.lock` instead and listens on the
// socket `<lockPath>.socket` beside it, for one request word of a fixed few. Their folder must be the
// user's own: a folder (not a link) of the user's that no one else may enter, made so when missing; any
// other user could plant a lock and a socket there that would keep every start from running, so another
// folder is taken instead: Wendrel's cache folder. Both ends of the socket check that the other is the
// same user. A lock left by a process that died is taken over, and its socket replaced.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    using Logger = std::function<void(const QString& line)>;

    // What a later start can ask of the first.
    enum class Request { activate, openEffectsEditor };

    // What `wendrel join` asks of the running Wendrel.
    struct JoinRequest {
        bool skipRunning = false; // pass over the meeting whose alert runs
        bool open = true;         // false: only name the link
    };
    // The meeting's title and link; both empty when there is nothing to join.
    struct JoinAnswer {
        QString title;
        QString link;
    };
    using JoinHandler = std::function<JoinAnswer(const JoinRequest& request)>;

    // How long a later start waits for the first one to answer.
    static constexpr std::chrono::milliseconds answerTimeout{3000};

    explicit SingleInstance(Logger log, const QDBusConnection& sessionBus = QDBusConnection::sessionBus(),
                            const QString& lockPath = defaultLockPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // "wendrel" in $XDG_RUNTIME_DIR, else in the folder "wendrel-<user id>" of the temporary folder; without
    // extension.
    static QString defaultLockPath();
    // Whether `folder` is one of the user's own that no one else may enter (looked at, not followed, when it
    // is a link); made 0700 first when missing.
    static bool isOwnFolder(const QString& folder);

    // Whether this process is the first start and now holds the name or the lock. Also true when neither
    // the bus nor the lock file works (logged), so that Wendrel still starts.
    bool claim();
    // For a later start: asks the first start to show itself and waits at most answerTimeout for its
    // answer, handling events meanwhile. True when it answered.
    bool activatePrimary();
    // For a start that claims nothing (a command): asks the running Wendrel, if there is one, to carry out
    // `request`, waiting at most answerTimeout. False, without a log line, when none answers.
    bool askRunning(Request request);
    // For `wendrel join`: asks the running Wendrel to join, waiting at most answerTimeout. Nothing, without a
    // log line, when none answers.
    std::optional<JoinAnswer> askRunningToJoin(const JoinRequest& request);
    // How the first start answers join requests; until one is set it answers that there is nothing to join.
    void setJoinHandler(JoinHandler handler) { joinHandler_ = std::move(handler); }
    // Gives up the name or the lock so that another start can claim it; done on destruction too.
    void release();

signals:
    // A later start asked this one to show itself.
    void activationRequested();
    // Someone asked this one to open the custom effects window.
    void effectsEditorRequested();

private:
    enum class Guard { none, busName, lockFile };

    std::optional<bool> claimBusName();
    bool claimLockFile();
    // The lock path in a folder of the user's own: lockPath_, else one in Wendrel's cache folder; nothing
    // (logged once) when neither is.
    std::optional<QString> ownLockPath();
    bool activateOverBus(Request request, bool logFailure);
    bool activateOverSocket(Request request, bool logFailure);
    // Sends one request line over the socket and reads one answer line of at most `longestAnswer` bytes.
    std::optional<QByteArray> exchangeOverSocket(const QByteArray& request, qsizetype longestAnswer,
                                                 bool logFailure);
    JoinAnswer answerJoin(const JoinRequest& request) const;
    void acceptLocalRequests();
    void answerLocalRequest(QLocalSocket* socket);

    Logger log_;
    QDBusConnection bus_;
    QString lockPath_;
    std::optional<std::optional<QString>> ownLockPath_;
    Guard guard_ = Guard::none;
    bool primary_ = false;
    QObject* busObject_ = nullptr;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    JoinHandler joinHandler_;
};
