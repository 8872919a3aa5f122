#pragma once

#include "calendar/MeetingLinkHosts.h"
#include "calendar/MeetingService.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <span>

class SystemServices;

// The host suffix of Outlook's safe-links redirect, which carries the target link in its query.
struct MeetingHosts {
    static constexpr const char* safeLinksHost = "safelinks.protection.outlook.com";
};

// An online meeting link: which service it belongs to and the link as it opens in a browser.
class JoinLink {
public:
    using Service = MeetingService;

    // "Zoom", "Teams", "Meet", "Webex", "Huddle", "Jitsi", …
    static QString serviceName(Service service) { return service.name(); }
    // "zoom", "teams", "meet", "webex", "slack", "jitsi", …
    static QString serviceId(Service service) { return service.id(); }
    static std::optional<Service> serviceFromId(const QString& id) { return MeetingService::fromId(id); }
    // Symbol image name: "video.fill", "headphones" for huddles and voice channels, "phone.fill" for call
    // links, …
    static QString serviceSymbol(Service service) { return service.symbol(); }
    static QColor serviceColor(Service service) { return service.color(); }

    // The meeting link of a URL, or nothing when it is not a recognised http(s) meeting link. The further
    // hosts are tried before the services' own.
    static std::optional<JoinLink> fromUrl(const QUrl& url, const MeetingLinkHosts& furtherHosts = {});
    // The meeting link of the first text, taken in order, that holds one; of several links in that text the
    // one whose service comes first in the link order wins, and of links of the same service the earliest.
    static std::optional<JoinLink> find(std::span<const std::optional<QString>> texts,
                                        const MeetingLinkHosts& furtherHosts = {});
    static std::optional<JoinLink> find(std::initializer_list<std::optional<QString>> texts,
                                        const MeetingLinkHosts& furtherHosts = {});
    // Removes one level of Outlook safe-links redirect; other URLs come back unchanged.
    static QUrl unwrapSafeLink(const QUrl& url);

    Service service() const { return service_; }
    const QUrl& webURL() const { return webURL_; }

    // Digits of the meeting number of a Zoom meeting ("/j/") or webinar ("/w/") link.
    std::optional<QString> zoomMeetingID() const;
    // The lowercased Meet code ("abc-defg-hij") of a Meet link.
    std::optional<QString> meetCode() const;
    // "Join Zoom", "Join Teams", …
    QString title() const;
    // The native application link of Zoom "/j/" and Teams links.
    std::optional<QUrl> appURL() const;

    // Opens in the meeting application when one handles appURL, else the web link with the default
    // handler.
    void open(SystemServices& services) const;

    bool operator==(const JoinLink& other) const {
        return service_ == other.service_ && webURL_ == other.webURL_;
    }

private:
    JoinLink(Service service, QUrl webURL)
        : service_(service)
        , webURL_(std::move(webURL)) {}

    // Path segments after the root, percent-decoded: "/j/123" gives {"j", "123"}.
    QStringList pathSegments() const;

    Service service_;
    QUrl webURL_;
};
