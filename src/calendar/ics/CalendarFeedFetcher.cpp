#include "calendar/ics/CalendarFeedFetcher.h"

#include "calendar/ics/IcsCalendar.h"
#include "calendar/ics/IcsTextGuard.h"
#include "common/BoundedFile.h"
#include "common/PrivateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

CalendarFeedFetcher::CalendarFeedFetcher(QString cacheFolder, Logger log, QObject* parent)
    : QObject(parent)
    , cacheFolder_(std::move(cacheFolder))
    , log_(std::move(log))
    , checker_(new QObject) {
    checker_->moveToThread(&checking_);
    connect(&checking_, &QThread::finished, checker_, &QObject::deleteLater);
    checking_.setObjectName(QStringLiteral("Calendar links"));
    checking_.start();
}

CalendarFeedFetcher::~CalendarFeedFetcher() {
    checking_.quit();
    checking_.wait();
}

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
    // The transfer timeout above only notices a silent server; a server that sends a byte now and then is
    // cut by this total limit, and one that sends too much by the size limit.
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, reply, [this, reply] {
        abortWith(reply, QStringLiteral("no complete answer within %1 s").arg(timeoutMilliseconds_ / 1000.0));
    });
    limit->start(timeoutMilliseconds_);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [this, reply] {
        if (headerWasDropped(*reply)) {
            abortWith(reply, QStringLiteral("the answer's header cannot be read (too large or malformed)"));
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply](qint64 received, qint64) {
        if (received > IcsTextGuard::maximumBytes) {
            abortWith(reply, largeAnswer());
        }
    });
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
        return QStringLiteral("redirect loop: too many redirects");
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

bool CalendarFeedFetcher::headerWasDropped(const QNetworkReply& reply) {
    // Qt keeps at most 100 header lines of 8 KB and 256 KB in all; over that (or with a malformed line) it
    // drops every line and goes on as if the answer had none, which no server sends.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
           reply.rawHeaderPairs().isEmpty();
}

QString CalendarFeedFetcher::largeAnswer() {
    return QStringLiteral("the answer is larger than %1")
        .arg(BoundedFile::sizeText(IcsTextGuard::maximumBytes));
}

void CalendarFeedFetcher::abortWith(QNetworkReply* reply, const QString& reason) {
    if (reply->isFinished()) {
        return;
    }
    reply->setProperty(abortReasonProperty, reason);
    reply->abort();
}

void CalendarFeedFetcher::handleReply(QNetworkReply* reply, const QUrl& url, const QString& displayName) {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString abortReason = reply->property(abortReasonProperty).toString();
    if (!abortReason.isEmpty()) {
        reportFailure(url, displayName, abortReason);
    } else if (reply->error() == QNetworkReply::TooManyRedirectsError ||
               reply->error() == QNetworkReply::InsecureRedirectError) {
        // The last answer of a redirect loop is itself a redirect: the loop is the reason, not its status.
        reportFailure(url, displayName, failureReason(reply->error()));
    } else if (status != 0 && (status < 200 || status > 299)) {
        reportFailure(url, displayName, QStringLiteral("HTTP %1").arg(status));
    } else if (reply->error() != QNetworkReply::NoError) {
        reportFailure(url, displayName, failureReason(reply->error()));
    } else {
        // The answer may have come whole before a progress report could cut it.
        const QByteArray content = reply->read(IcsTextGuard::maximumBytes + 1);
        if (content.size() > IcsTextGuard::maximumBytes) {
            reportFailure(url, displayName, largeAnswer());
        } else {
            QMetaObject::invokeMethod(
                checker_,
                [this, url, content, displayName, fileName = cacheFileFor(url), held = memoryCopy(url),
                 folder = cacheFolder_, log = log_] {
                    const Check result = check(content, fileName, folder, held, displayName, log);
                    // The fetcher waits for this thread before it goes.
                    QMetaObject::invokeMethod(
                        this,
                        [this, url, content, displayName, result] {
                            finish(url, take(url, content, displayName, result));
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
            return;
        }
    }
    finish(url, false);
}

void CalendarFeedFetcher::release(std::shared_ptr<const IcsCalendar> calendar) {
    if (!calendar) {
        return;
    }
    QMetaObject::invokeMethod(
        checker_, [calendar = std::move(calendar)]() mutable { calendar.reset(); }, Qt::QueuedConnection);
}

void CalendarFeedFetcher::finish(const QUrl& url, bool changed) {
    inFlight_.remove(url);
    emit finished(url, changed);
    // Held only for the receivers of finished().
    parsedCopies_.remove(url);
    if (inFlight_.isEmpty()) {
        emit idle();
    }
}

CalendarFeedFetcher::Check CalendarFeedFetcher::check(const QByteArray& content, const QString& fileName,
                                                      const QString& cacheFolder,
                                                      const std::optional<QByteArray>& memoryCopy,
                                                      const QString& displayName, const Logger& log) {
    Check result;
    // The copy held is a calendar already, read by whoever reads the copy.
    result.unchanged = memoryCopy ? *memoryCopy == content
                                  : BoundedFile::read(fileName, IcsTextGuard::maximumBytes).bytes == content;
    if (result.unchanged) {
        return result;
    }
    // The answer is read once, here, and handed on with the copy. What its events lack is logged as when a
    // copy is read, but only for an answer that is a calendar: one that is not is the fetch's failure.
    auto held = std::make_shared<std::optional<QStringList>>(QStringList());
    const Logger logger = [held, log = log](const QString& line) {
        if (*held) {
            (*held)->append(line);
        } else if (log) {
            log(line);
        }
    };
    result.calendar = IcsCalendar::parse(content, displayName, logger);
    result.problems = held->value_or(QStringList());
    held->reset();
    if (!result.calendar) {
        return result;
    }
    if (!PrivateFiles::makeFolder(cacheFolder)) {
        result.saveProblem = QStringLiteral("cannot create the cache folder %1").arg(cacheFolder);
    } else if (const QString problem = PrivateFiles::save(fileName, content); !problem.isEmpty()) {
        result.saveProblem = QStringLiteral("cannot write the cached copy %1 (%2)").arg(fileName, problem);
    }
    return result;
}

bool CalendarFeedFetcher::take(const QUrl& url, const QByteArray& content, const QString& displayName,
                               const Check& check) {
    if (check.unchanged) {
        lastFailure_.remove(url);
        return false;
    }
    if (!check.calendar) {
        reportFailure(url, displayName, QStringLiteral("the answer is not an iCalendar file"));
        return false;
    }
    lastFailure_.remove(url);
    for (const QString& line : check.problems) {
        if (log_) {
            log_(line);
        }
    }
    parsedCopies_.insert(url, check.calendar);
    if (check.saveProblem.isEmpty()) {
        memoryCopies_.remove(url);
        return true;
    }
    // A copy that cannot be written is kept in memory for this run, so a good fetch is never lost.
    if (!memoryCopyReported_.contains(url)) {
        memoryCopyReported_.insert(url);
        log_(QStringLiteral("Wendrel: calendar %1: %2; the calendar is kept in memory")
                 .arg(displayName, check.saveProblem));
    }
    memoryCopies_.insert(url, content);
    return true;
}
