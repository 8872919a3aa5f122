#include "calendar/JoinLink.h"

#include "calendar/LinkScanner.h"
#include "common/SystemServices.h"

#include <QRegularExpression>
#include <QUrlQuery>

std::optional<JoinLink> JoinLink::fromUrl(const QUrl& url, const MeetingLinkHosts& furtherHosts) {
    // Only web links are meeting links: a file: or custom-scheme link must never be classified and
    // later handed to the desktop to open.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        return std::nullopt;
    }
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    if (host.isEmpty()) {
        return std::nullopt;
    }
    // The first service whose hosts hold the link's host decides; a wrong path leaves the link to none.
    const auto decide = [&](Service service) -> std::optional<JoinLink> {
        if (service.matchesPath(url)) {
            return JoinLink(service, url);
        }
        return std::nullopt;
    };
    if (const std::optional<Service> service = furtherHosts.serviceOf(host)) {
        return decide(*service);
    }
    for (const Service service : MeetingService::all()) {
        if (service.matchesHost(host)) {
            return decide(service);
        }
    }
    for (const Service service : MeetingService::all()) {
        if (service.matchesAnyHost() && service.matchesPath(url)) {
            return JoinLink(service, url);
        }
    }
    return std::nullopt;
}

QUrl JoinLink::unwrapSafeLink(const QUrl& url) {
    const QString host = url.host(QUrl::FullyDecoded);
    if (host.isEmpty() || !host.endsWith(QLatin1String(MeetingHosts::safeLinksHost))) {
        return url;
    }
    const QUrlQuery query(url);
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name != QLatin1String("url")) {
            continue;
        }
        if (value.isEmpty()) {
            return url;
        }
        const QUrl target(value, QUrl::StrictMode);
        return target.isValid() ? target : url;
    }
    return url;
}

std::optional<JoinLink> JoinLink::find(std::span<const std::optional<QString>> texts,
                                       const MeetingLinkHosts& furtherHosts) {
    for (const auto& text : texts) {
        if (!text) {
            continue;
        }
        std::optional<JoinLink> best;
        for (const QUrl& url : LinkScanner::findLinks(*text)) {
            auto link = fromUrl(unwrapSafeLink(url), furtherHosts);
            if (link && (!best || link->service().order() < best->service().order())) {
                best = std::move(link);
            }
        }
        if (best) {
            return best;
        }
    }
    return std::nullopt;
}

std::optional<JoinLink> JoinLink::find(std::initializer_list<std::optional<QString>> texts,
                                       const MeetingLinkHosts& furtherHosts) {
    return find(std::span<const std::optional<QString>>(texts.begin(), texts.size()), furtherHosts);
}

QStringList JoinLink::pathSegments() const {
    return webURL_.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

std::optional<QString> JoinLink::zoomMeetingID() const {
    if (service_ != Service::zoom) {
        return std::nullopt;
    }
    const QStringList segments = pathSegments();
    if (segments.size() < 2 ||
        (segments.at(0) != QLatin1String("j") && segments.at(0) != QLatin1String("w"))) {
        return std::nullopt;
    }
    QString digits;
    for (const QChar c : segments.at(1)) {
        if (c.isDigit()) {
            digits.append(c);
        }
    }
    return digits;
}

std::optional<QString> JoinLink::meetCode() const {
    if (service_ != Service::meet) {
        return std::nullopt;
    }
    const QStringList segments = pathSegments();
    if (segments.isEmpty()) {
        return std::nullopt;
    }
    return segments.at(0).toLower();
}

QString JoinLink::title() const {
    return QStringLiteral("Join ") + serviceName(service_);
}

std::optional<QUrl> JoinLink::appURL() const {
    if (service_ == Service::teams) {
        const QString host = webURL_.host(QUrl::FullyDecoded).toLower();
        // The application opens work and home meetings; the government clouds open in the browser.
        const bool business = host == QLatin1String("teams.microsoft.com");
        if (!business && host != QLatin1String("teams.live.com")) {
            return std::nullopt;
        }
        QUrl app = webURL_;
        app.setScheme(QStringLiteral("msteams"));
        if (business) {
            app.setAuthority(QString());
        }
        if (!app.isValid()) {
            return std::nullopt;
        }
        return app;
    }
    if (service_ == Service::zoom) {
        const QStringList segments = pathSegments();
        if (segments.size() < 2 || segments.at(0) != QLatin1String("j")) {
            return std::nullopt;
        }
        QUrl app;
        app.setScheme(QStringLiteral("zoommtg"));
        app.setHost(webURL_.host());
        app.setPath(QStringLiteral("/join"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("action"), QStringLiteral("join"));
        query.addQueryItem(QStringLiteral("confno"), segments.at(1));
        for (const auto& [name, value] : QUrlQuery(webURL_).queryItems(QUrl::FullyDecoded)) {
            if (name == QLatin1String("pwd") && !value.isEmpty()) {
                query.addQueryItem(QStringLiteral("pwd"), value);
                break;
            }
        }
        app.setQuery(query);
        if (!app.isValid()) {
            return std::nullopt;
        }
        return app;
    }
    return std::nullopt;
}

void JoinLink::open(SystemServices& services) const {
    if (const auto app = appURL(); app && services.hasHandlerFor(*app) && services.openUrl(*app)) {
        return;
    }
    services.openUrl(webURL_);
}
