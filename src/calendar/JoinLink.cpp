#include "calendar/JoinLink.h"

#include "calendar/LinkScanner.h"
#include "common/SystemServices.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace {

struct ServiceInfo {
    JoinLink::Service service;
    const char* id;
    const char* name;
    const char* symbol;
    double red;
    double green;
    double blue;
};

constexpr ServiceInfo serviceTable[] = {
    {JoinLink::Service::zoom, "zoom", "Zoom", "video.fill", 0.04, 0.36, 1.0},
    {JoinLink::Service::teams, "teams", "Teams", "video.fill", 0.36, 0.35, 0.84},
    {JoinLink::Service::meet, "meet", "Meet", "video.fill", 0.0, 0.53, 0.4},
    {JoinLink::Service::webex, "webex", "Webex", "video.fill", 0.0, 0.55, 0.75},
    {JoinLink::Service::slack, "slack", "Huddle", "headphones", 0.29, 0.08, 0.29},
};

const ServiceInfo& info(JoinLink::Service service) {
    return serviceTable[static_cast<int>(service)];
}

bool isDomainOrSubdomain(const QString& host, const char* domain) {
    const QString d = QString::fromLatin1(domain);
    return host == d || host.endsWith(QLatin1Char('.') + d);
}

} // namespace

QString JoinLink::serviceName(Service service) {
    return QString::fromLatin1(info(service).name);
}

QString JoinLink::serviceId(Service service) {
    return QString::fromLatin1(info(service).id);
}

std::optional<JoinLink::Service> JoinLink::serviceFromId(const QString& id) {
    for (const auto& entry : serviceTable) {
        if (id == QLatin1String(entry.id)) {
            return entry.service;
        }
    }
    return std::nullopt;
}

QString JoinLink::serviceSymbol(Service service) {
    return QString::fromLatin1(info(service).symbol);
}

QColor JoinLink::serviceColor(Service service) {
    const auto& entry = info(service);
    return QColor::fromRgbF(static_cast<float>(entry.red), static_cast<float>(entry.green),
                            static_cast<float>(entry.blue));
}

std::optional<JoinLink> JoinLink::fromUrl(const QUrl& url) {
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
    const QString path = url.path(QUrl::FullyDecoded);

    if (isDomainOrSubdomain(host, MeetingHosts::zoomDomain)) {
        if (path.startsWith(QLatin1String("/j/")) || path.startsWith(QLatin1String("/my/")) ||
            path.startsWith(QLatin1String("/s/"))) {
            return JoinLink(Service::zoom, url);
        }
        return std::nullopt;
    }
    if (host == QLatin1String(MeetingHosts::teamsBusinessHost) ||
        host == QLatin1String(MeetingHosts::teamsConsumerHost)) {
        if (path.contains(QLatin1String("meetup-join")) || path.startsWith(QLatin1String("/meet/")) ||
            path.startsWith(QLatin1String("/l/meet"))) {
            return JoinLink(Service::teams, url);
        }
        return std::nullopt;
    }
    if (host == QLatin1String(MeetingHosts::meetHost)) {
        static const QRegularExpression meetPath(QStringLiteral("^/[a-z]{3}-[a-z]{4}-[a-z]{3}"));
        if (meetPath.match(path).hasMatch()) {
            return JoinLink(Service::meet, url);
        }
        return std::nullopt;
    }
    if (isDomainOrSubdomain(host, MeetingHosts::webexDomain)) {
        const QString lowered = path.toLower();
        if (lowered.contains(QLatin1String("/meet/")) || lowered.contains(QLatin1String("j.php")) ||
            lowered.contains(QLatin1String("/join/")) || lowered.contains(QLatin1String("/wbxmjs/"))) {
            return JoinLink(Service::webex, url);
        }
        return std::nullopt;
    }
    if (host == QLatin1String(MeetingHosts::slackAppHost) ||
        host.endsWith(QLatin1Char('.') + QLatin1String(MeetingHosts::slackDomain))) {
        if (path.contains(QLatin1String("/huddle/"))) {
            return JoinLink(Service::slack, url);
        }
        return std::nullopt;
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

std::optional<JoinLink> JoinLink::find(std::span<const std::optional<QString>> texts) {
    for (const auto& text : texts) {
        if (!text) {
            continue;
        }
        for (const QUrl& url : LinkScanner::findLinks(*text)) {
            if (auto link = fromUrl(unwrapSafeLink(url))) {
                return link;
            }
        }
    }
    return std::nullopt;
}

std::optional<JoinLink> JoinLink::find(std::initializer_list<std::optional<QString>> texts) {
    return find(std::span<const std::optional<QString>>(texts.begin(), texts.size()));
}

QStringList JoinLink::pathSegments() const {
    return webURL_.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

std::optional<QString> JoinLink::zoomMeetingID() const {
    if (service_ != Service::zoom) {
        return std::nullopt;
    }
    const QStringList segments = pathSegments();
    if (segments.size() < 2 || segments.at(0) != QLatin1String("j")) {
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
    switch (service_) {
    case Service::teams: {
        QUrl app = webURL_;
        app.setScheme(QStringLiteral("msteams"));
        if (webURL_.host(QUrl::FullyDecoded).toLower() == QLatin1String(MeetingHosts::teamsBusinessHost)) {
            app.setAuthority(QString());
        }
        if (!app.isValid()) {
            return std::nullopt;
        }
        return app;
    }
    case Service::zoom: {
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
    case Service::meet:
    case Service::webex:
    case Service::slack:
        return std::nullopt;
    }
    return std::nullopt;
}

void JoinLink::open(SystemServices& services) const {
    if (const auto app = appURL(); app && services.hasHandlerFor(*app) && services.openUrl(*app)) {
        return;
    }
    services.openUrl(webURL_);
}
