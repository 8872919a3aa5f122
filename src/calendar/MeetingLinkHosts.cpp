#include "calendar/MeetingLinkHosts.h"

#include <QRegularExpression>

namespace {

// A host name: dot-separated labels of letters, digits and inner dashes, at most 253 characters.
bool isHostName(const QString& host) {
    static const QRegularExpression label(QStringLiteral(
        "^(?=.{1,253}$)([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?)(\\.[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?)*$"));
    return label.match(host).hasMatch();
}

} // namespace

std::variant<MeetingLinkHosts::Host, QString> MeetingLinkHosts::parseItem(const QString& item) {
    const qsizetype equals = item.indexOf(QLatin1Char('='));
    if (equals < 0) {
        return QStringLiteral("'%1' names no service: write HOST=SERVICE, e.g. jitsi.example.com=jitsi")
            .arg(item);
    }
    const QString host = item.left(equals).trimmed().toLower();
    const QString id = item.mid(equals + 1).trimmed().toLower();
    if (!isHostName(host)) {
        return QStringLiteral("'%1' is not a host name: write the host alone, without scheme, port or path "
                              "(e.g. jitsi.example.com)")
            .arg(item.left(equals).trimmed());
    }
    const std::optional<MeetingService> service = MeetingService::fromId(id);
    if (!service) {
        return QStringLiteral("'%1' is not a meeting service (one of %2)")
            .arg(item.mid(equals + 1).trimmed(), MeetingService::ids().join(QStringLiteral(", ")));
    }
    if (service->matchesAnyHost()) {
        return QStringLiteral("'%1' needs no host: its links are recognised on every host").arg(id);
    }
    return Host{host, *service};
}

std::variant<MeetingLinkHosts, QString> MeetingLinkHosts::parse(const QStringList& items) {
    MeetingLinkHosts result;
    for (const QString& item : items) {
        if (item.trimmed().isEmpty()) {
            continue;
        }
        auto parsed = parseItem(item.trimmed());
        if (const QString* problem = std::get_if<QString>(&parsed)) {
            return *problem;
        }
        result.hosts_.append(std::get<Host>(parsed));
    }
    return result;
}

MeetingLinkHosts MeetingLinkHosts::parseLeniently(const QStringList& items) {
    MeetingLinkHosts result;
    for (const QString& item : items) {
        auto parsed = parseItem(item.trimmed());
        if (const Host* host = std::get_if<Host>(&parsed)) {
            result.hosts_.append(*host);
        }
    }
    return result;
}

std::optional<MeetingService> MeetingLinkHosts::serviceOf(const QString& lowercasedHost) const {
    for (const Host& entry : hosts_) {
        if (isDomainOrSubdomain(lowercasedHost, entry.host)) {
            return entry.service;
        }
    }
    return std::nullopt;
}
