#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <span>

class SystemServices;

// The public web hosts that identify each meeting service. Kept together so they can be updated.
struct MeetingHosts {
    static constexpr const char* zoomDomain = "zoom.us";
    static constexpr const char* teamsBusinessHost = "teams.microsoft.com";
    static constexpr const char* teamsConsumerHost = "teams.live.com";
    static constexpr const char* meetHost = "meet.google.com";
    static constexpr const char* webexDomain = "webex.com";
    static constexpr const char* slackAppHost = "app.slack.com";
    static constexpr const char* slackDomain = "slack.com";
    static constexpr const char* safeLinksHost = "safelinks.protection.outlook.com";
};

// An online meeting link: which service it belongs to and the link as it opens in a browser.
class JoinLink {
public:
    enum class Service { zoom, teams, meet, webex, slack };

    static constexpr Service allServices[] = {Service::zoom, Service::teams, Service::meet, Service::webex,
                                              Service::slack};
    // "Zoom", "Teams", "Meet", "Webex", "Huddle".
    static QString serviceName(Service service);
    // "zoom", "teams", "meet", "webex", "slack".
    static QString serviceId(Service service);
    static std::optional<Service> serviceFromId(const QString& id);
    // Symbol image name: "video.fill", or "headphones" for huddles.
    static QString serviceSymbol(Service service);
    static QColor serviceColor(Service service);

    // The meeting link of a URL, or nothing when it is not a recognised http(s) meeting link.
    static std::optional<JoinLink> fromUrl(const QUrl& url);
    // The first meeting link in the texts, taken in order; within a text the earliest link wins.
    static std::optional<JoinLink> find(std::span<const std::optional<QString>> texts);
    static std::optional<JoinLink> find(std::initializer_list<std::optional<QString>> texts);
    // Removes one level of Outlook safe-links redirect; other URLs come back unchanged.
    static QUrl unwrapSafeLink(const QUrl& url);

    Service service() const { return service_; }
    const QUrl& webURL() const { return webURL_; }

    // Digits of the meeting number of a Zoom "/j/" link.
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
