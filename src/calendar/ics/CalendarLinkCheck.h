#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

// Fetches a subscription link once to tell whether it is a calendar, before it is stored: the answer
// must come within the time limit, with a success status, and be an iCalendar file. The reason of a
// refusal never repeats the link, whose path or query may hold a secret.
class CalendarLinkCheck : public QObject {
    Q_OBJECT
public:
    // Empty when the link is a calendar, else why not.
    using Completion = std::function<void(const QString& problem)>;

    static constexpr int defaultTimeoutMilliseconds = 30000;
    // A calendar larger than this is refused rather than read.
    static constexpr qint64 maximumBytes = 32 * 1024 * 1024;

    explicit CalendarLinkCheck(QObject* parent = nullptr);

    // `url` is fetched as given (webcal links already turned into https).
    void check(const QUrl& url, Completion done);
    void setTimeout(int milliseconds) { timeoutMilliseconds_ = milliseconds; }

private:
    QString problemOf(int networkError) const;

    QNetworkAccessManager network_;
    int timeoutMilliseconds_ = defaultTimeoutMilliseconds;
};
