// An invitation's texts (its link, location and notes, cut from the input at record separator bytes)
// searched for a meeting link as the calendar monitor does, and notes that hold a link repeated to a long
// text so that a scan that is not linear shows up as a timeout.
//
// Invariants: every link found is a valid URL with a host; a meeting link is an http(s) link that
// classifies again as the same service, with a meeting number of digits and a Meet code of Meet's form.

#include "FuzzSupport.h"
#include "calendar/JoinLink.h"
#include "calendar/LinkScanner.h"

#include <QRegularExpression>

namespace {

// Long enough that a scan quadratic in the text takes seconds.
constexpr qsizetype repeatedLength = 32 * 1024;

void checkLinks(const QString& text) {
    const QVector<QUrl> links = LinkScanner::findLinks(text);
    const qsizetype separators = text.left(LinkScanner::maximumScannedLength).count(QStringLiteral("://"));
    FUZZ_CHECK(links.size() <= separators,
               QStringLiteral("%1 links, %2 \"://\"").arg(links.size()).arg(separators));
    for (const QUrl& link : links) {
        FUZZ_CHECK(link.isValid() && !link.host().isEmpty(), link.toString());
    }
}

void checkMeetingLink(const JoinLink& link) {
    const QUrl& url = link.webURL();
    const QString scheme = url.scheme().toLower();
    FUZZ_CHECK(url.isValid(), url.toString());
    FUZZ_CHECK(scheme == QLatin1String("http") || scheme == QLatin1String("https"), url.toString());
    FUZZ_CHECK(!url.host().isEmpty(), url.toString());
    const auto again = JoinLink::fromUrl(url);
    FUZZ_CHECK(again && *again == link, url.toString());
    FUZZ_CHECK(link.title() == QStringLiteral("Join ") + JoinLink::serviceName(link.service()), link.title());

    const auto meetingNumber = link.zoomMeetingID();
    FUZZ_CHECK(!meetingNumber || link.service() == JoinLink::Service::zoom, url.toString());
    if (meetingNumber) {
        for (const QChar c : *meetingNumber) {
            FUZZ_CHECK(c.isDigit(), *meetingNumber);
        }
    }
    static const QRegularExpression meetCodeForm(QStringLiteral("^[a-z]{3}-[a-z]{4}-[a-z]{3}"));
    const auto code = link.meetCode();
    FUZZ_CHECK(!code || link.service() == JoinLink::Service::meet, url.toString());
    FUZZ_CHECK(!code || meetCodeForm.match(*code).hasMatch(), *code);
    if (const auto app = link.appURL()) {
        FUZZ_CHECK(app->isValid(), app->toString());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> parts = FuzzSupport::parts(data, size, 3);
    QList<std::optional<QString>> texts;
    // The event's link arrives as a URL and is searched as its encoded text, as the calendar monitor does.
    const QUrl url(QString::fromUtf8(parts.value(0)));
    texts.append(url.isEmpty() ? std::nullopt : std::optional<QString>(url.toString(QUrl::FullyEncoded)));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        texts.append(QString::fromUtf8(parts[i]));
    }
    for (const auto& text : texts) {
        if (text) {
            checkLinks(*text);
        }
    }
    if (const auto link =
            JoinLink::find(std::span<const std::optional<QString>>(texts.data(), texts.size()))) {
        checkMeetingLink(*link);
    }

    // Without a "://" the scan is one search; with one, every piece of it is repeated many times.
    const QString notes = texts.last().value_or(QString());
    if (notes.contains(QLatin1String("://"))) {
        QString repeated;
        repeated.reserve(repeatedLength + notes.size());
        while (repeated.size() < repeatedLength) {
            repeated += notes;
        }
        checkLinks(repeated);
    }
    return 0;
}
