#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class IcsCalendar;
class QNetworkReply;

// Fetches subscription links in the background into a cache folder, one file per link, which queries
// read. A copy is replaced only by a complete answer that is an iCalendar file, so a failed fetch keeps
// the last good copy.
class CalendarFeedFetcher : public QObject {
    Q_OBJECT
public:
    using Logger = std::function<void(const QString& line)>;
    // The longest a fetch may take, from the request to the last byte.
    static constexpr int defaultTimeoutMilliseconds = 30000;

    CalendarFeedFetcher(QString cacheFolder, Logger log, QObject* parent = nullptr);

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

signals:
    // A fetch ended; changed is true when the cached copy was replaced by different content.
    void finished(const QUrl& url, bool changed);
    // No fetch is under way any more.
    void idle();

private:
    static constexpr const char* abortReasonProperty = "wendrelAbortReason";

    static QString largeAnswer();
    void abortWith(QNetworkReply* reply, const QString& reason);
    void handleReply(QNetworkReply* reply, const QUrl& url, const QString& displayName);
    QString failureReason(int error) const;
    void reportFailure(const QUrl& url, const QString& displayName, const QString& reason);
    bool store(const QUrl& url, const QByteArray& content, const QString& displayName);

    QString cacheFolder_;
    Logger log_;
    QNetworkAccessManager network_;
    QSet<QUrl> inFlight_;
    QHash<QUrl, QString> lastFailure_;
    QHash<QUrl, QByteArray> memoryCopies_;
    QHash<QUrl, std::shared_ptr<const IcsCalendar>> parsedCopies_;
    QSet<QUrl> memoryCopyReported_;
    int timeoutMilliseconds_ = defaultTimeoutMilliseconds;
};
