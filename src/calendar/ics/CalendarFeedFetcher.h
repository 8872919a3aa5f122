#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class IcsCalendar;
class QNetworkReply;

// Fetches subscription links in the background into a cache folder, one file per link, which queries
// read. A copy is replaced only by a complete answer that is an iCalendar file, so a failed fetch keeps
// the last good copy. An answer is compared with the copy, parsed and saved on a thread of the fetcher's
// own (a large one takes a while); the fetch ends when that is done.
class CalendarFeedFetcher : public QObject {
    Q_OBJECT
public:
    using Logger = std::function<void(const QString& line)>;
    // The longest a fetch may take, from the request to the last byte.
    static constexpr int defaultTimeoutMilliseconds = 30000;

    // `log` may be called on other threads, by the calendars read from answers.
    CalendarFeedFetcher(QString cacheFolder, Logger log, QObject* parent = nullptr);
    // Waits for an answer being checked.
    ~CalendarFeedFetcher() override;

    // Starts fetching the link unless a fetch of it is under way; displayName names it in log lines.
    void fetch(const QUrl& url, const QString& displayName);
    bool isBusy() const { return !inFlight_.isEmpty(); }
    // The file that holds the last good copy of the link (it may not exist yet).
    QString cacheFileFor(const QUrl& url) const;
    const QString& cacheFolder() const { return cacheFolder_; }
    // The last good answer when it could not be written to the cache (nothing otherwise).
    std::optional<QByteArray> memoryCopy(const QUrl& url) const {
        const auto found = memoryCopies_.constFind(url);
        return found == memoryCopies_.constEnd() ? std::nullopt : std::optional<QByteArray>(*found);
    }
    void setTimeout(int milliseconds) { timeoutMilliseconds_ = milliseconds; }
    // Whether Qt dropped the header of an HTTP answer as too large or malformed, once it has come.
    static bool headerWasDropped(const QNetworkReply& reply);
    // The answer that has just replaced the copy of the link, as read to check it, so that it is not read
    // again; only while finished() is emitted for a changed copy (nothing otherwise).
    std::shared_ptr<const IcsCalendar> parsedCopy(const QUrl& url) const { return parsedCopies_.value(url); }
    // Lets go of a calendar on the checking thread, so that a large one is not freed on the caller's (that
    // takes a good part of the time its parsing took).
    void release(std::shared_ptr<const IcsCalendar> calendar);

signals:
    // A fetch ended; changed is true when the cached copy was replaced by different content.
    void finished(const QUrl& url, bool changed);
    // No fetch is under way any more.
    void idle();

private:
    static constexpr const char* abortReasonProperty = "wendrelAbortReason";

    // What the checking thread found out about an answer.
    struct Check {
        bool unchanged = false;
        std::shared_ptr<const IcsCalendar> calendar;
        // The lines its events are worth in the log.
        QStringList problems;
        // Why it could not be saved; empty once it was.
        QString saveProblem;
    };

    static QString largeAnswer();
    void abortWith(QNetworkReply* reply, const QString& reason);
    void handleReply(QNetworkReply* reply, const QUrl& url, const QString& displayName);
    QString failureReason(int error) const;
    void reportFailure(const QUrl& url, const QString& displayName, const QString& reason);
    // On the checking thread: compares the answer with the copy held, parses it and saves it.
    static Check check(const QByteArray& content, const QString& fileName, const QString& cacheFolder,
                       const std::optional<QByteArray>& memoryCopy, const QString& displayName,
                       const Logger& log);
    // Back on the fetcher's thread: whether the copy changed.
    bool take(const QUrl& url, const QByteArray& content, const QString& displayName, const Check& check);
    void finish(const QUrl& url, bool changed);

    QString cacheFolder_;
    Logger log_;
    QNetworkAccessManager network_;
    QSet<QUrl> inFlight_;
    QHash<QUrl, QString> lastFailure_;
    QHash<QUrl, QByteArray> memoryCopies_;
    QHash<QUrl, std::shared_ptr<const IcsCalendar>> parsedCopies_;
    QSet<QUrl> memoryCopyReported_;
    int timeoutMilliseconds_ = defaultTimeoutMilliseconds;
    QThread checking_;
    // The context of the checks, on checking_.
    QObject* checker_;
};
