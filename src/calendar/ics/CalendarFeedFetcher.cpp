#include "calendar/ics/CalendarFeedFetcher.h"

#include "calendar/ics/IcsCalendar.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

CalendarFeedFetcher::CalendarFeedFetcher(QString cacheFolder, Logger log, QObject* parent)
    : QObject(parent)
    , cacheFolder_(std::move(cacheFolder))
    , log_(std::move(log)) {}

QString CalendarFeedFetcher::cacheFileFor(const QUrl& url) const {
    // The file name comes from a hash, so nothing in the link can choose where the copy is written.
    const QByteArray hash =
        QCryptographicHash::hash(url.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256)
            .toHex();
    return cacheFolder_ + QLatin1Char('/') + QString::fromLatin1(hash.left(32)) + QStringLiteral(".ics");
}

void CalendarFeedFetcher::fetch(const QUrl& url, const QString& displayName) {
    if (inFlight_.contains(url)) {
        return;
    }
    inFlight_.insert(url);
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMilliseconds_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Wendrel"));
    request.setRawHeader("Accept", "text/calendar, */*;q=0.5");
    QNetworkReply* reply = network_.get(request);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, url, displayName] { handleReply(reply, url, displayName); });
}

QString CalendarFeedFetcher::failureReason(int error) const {
    // Qt's own error texts can contain the whole link, secrets in its query included, so they are not logged.
    switch (static_cast<QNetworkReply::NetworkError>(error)) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QStringLiteral("no answer within %1 s").arg(timeoutMilliseconds_ / 1000.0);
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("the server closed the connection");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("host not found");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("secure connection failed");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("redirected from https to http");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("too many redirects");
    default:
        return QStringLiteral("network error %1").arg(error);
    }
}

void CalendarFeedFetcher::reportFailure(const QUrl& url, const QString& displayName, const QString& reason) {
    // A link that keeps failing the same way is reported once, not at every fetch.
    if (lastFailure_.value(url) == reason) {
        return;
    }
    lastFailure_.insert(url, reason);
    log_(QStringLiteral("Wendrel: calendar %1: fetch failed (%2)").arg(displayName, reason));
}

void CalendarFeedFetcher::handleReply(QNetworkReply* reply, const QUrl& url, const QString& displayName) {
    reply->deleteLater();
    inFlight_.remove(url);
    bool changed = false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && (status < 200 || status > 299)) {
        reportFailure(url, displayName, QStringLiteral("HTTP %1").arg(status));
    } else if (reply->error() != QNetworkReply::NoError) {
        reportFailure(url, displayName, failureReason(reply->error()));
    } else {
        changed = store(url, reply->readAll(), displayName);
    }
    emit finished(url, changed);
    if (inFlight_.isEmpty()) {
        emit idle();
    }
}

bool CalendarFeedFetcher::store(const QUrl& url, const QByteArray& content, const QString& displayName) {
    // Events are checked, and bad ones reported, when the copy is read; here only the whole answer counts.
    if (!IcsCalendar::parse(content, displayName, nullptr)) {
        reportFailure(url, displayName, QStringLiteral("the answer is not an iCalendar file"));
        return false;
    }
    lastFailure_.remove(url);
    const QString fileName = cacheFileFor(url);
    QFile existing(fileName);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content) {
        return false;
    }
    existing.close();
    if (!QDir().mkpath(cacheFolder_)) {
        log_(QStringLiteral("Wendrel: calendar %1: cannot create the cache folder %2")
                 .arg(displayName, cacheFolder_));
        return false;
    }
    // Calendars are personal: only the user may read the copies.
    QFile::setPermissions(cacheFolder_,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        log_(QStringLiteral("Wendrel: calendar %1: cannot write the cached copy %2 (%3)")
                 .arg(displayName, fileName, file.errorString()));
        return false;
    }
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
