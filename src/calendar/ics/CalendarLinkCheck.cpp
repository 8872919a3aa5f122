#include "calendar/ics/CalendarLinkCheck.h"

#include "calendar/ics/CalendarFeedFetcher.h"
#include "calendar/ics/IcsCalendar.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

CalendarLinkCheck::CalendarLinkCheck(QObject* parent)
    : QObject(parent) {}

QString CalendarLinkCheck::problemOf(int networkError) const {
    switch (static_cast<QNetworkReply::NetworkError>(networkError)) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QStringLiteral("no answer within %1 seconds").arg(timeoutMilliseconds_ / 1000);
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("the server was not found");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("the server refused the connection");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("no secure connection could be made");
    default:
        return QStringLiteral("the link could not be fetched (network error %1)").arg(networkError);
    }
}

void CalendarLinkCheck::check(const QUrl& url, Completion done) {
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMilliseconds_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Wendrel"));
    QNetworkReply* reply = network_.get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maximumBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    // The transfer timeout only notices a silent server; one that sends a byte now and then is cut here.
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, reply, [reply] {
        reply->setProperty("tooSlow", true);
        reply->abort();
    });
    limit->start(timeoutMilliseconds_);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        if (CalendarFeedFetcher::headerWasDropped(*reply)) {
            reply->setProperty("headerDropped", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->property("tooLarge").toBool()) {
            done(QStringLiteral("the answer is larger than %1 MB").arg(maximumBytes / (1024 * 1024)));
        } else if (reply->property("tooSlow").toBool()) {
            done(QStringLiteral("no complete answer within %1 s").arg(timeoutMilliseconds_ / 1000.0));
        } else if (reply->property("headerDropped").toBool()) {
            done(QStringLiteral("the answer's header cannot be read (too large or malformed)"));
        } else if (status != 0 && (status < 200 || status > 299)) {
            done(QStringLiteral("the server answered HTTP %1").arg(status));
        } else if (reply->error() != QNetworkReply::NoError) {
            done(problemOf(reply->error()));
        } else if (!IcsCalendar::parse(reply->readAll(), QString(), nullptr)) {
            done(QStringLiteral("the answer is not a calendar (iCalendar) file"));
        } else {
            done(QString());
        }
    });
}
