#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <compare>
#include <optional>
#include <span>

// How the join detector sees a call of a service in the windows of the desktop.
struct CallDetection {
    // Texts that, in a browser window's title, show one of the service's calls (case is ignored).
    QStringList browserTitles;
    // The service's desktop clients, by process name or window class.
    QStringList clients;
    // Texts that, in a client's window title, show a call (case is ignored). Without any, a running client
    // is in a call while the microphone is in use.
    QStringList clientTitles;
    // When no window shows the call, the microphone in use while a browser or a client runs counts as
    // one of the service's calls, by the time it began.
    bool microphoneFallback = false;
};

// One meeting service, an entry of the service table (MeetingService.cpp): its name as the panel shows it,
// its symbol and colour, the shapes of its join links and how its calls are seen. The table's order is the
// link order: of the meeting links in one text of an event, the one of the service that comes first wins.
class MeetingService {
public:
    // The services that parts of the program treat in their own way.
    static const MeetingService zoom;
    static const MeetingService teams;
    static const MeetingService meet;
    static const MeetingService webex;
    static const MeetingService slack;

    // Every service, in the link order.
    static std::span<const MeetingService> all();
    static std::optional<MeetingService> fromId(QStringView id);
    // The ids of every service, in the link order.
    static QStringList ids();

    // "zoom", "jitsi", "nextcloudtalk", …
    QString id() const;
    // "Zoom", "Jitsi", "Huddle", … as in "Join Jitsi".
    QString name() const;
    // Symbol image name: "video.fill", "headphones", "phone.fill", …
    QString symbol() const;
    QColor color() const;
    const CallDetection& detection() const;

    // Whether the URL, given its lowercased host, has the shape of one of the service's join links on one
    // of its own hosts.
    bool matchesHost(const QString& host) const;
    // Whether the service's links are told by their path alone, on any host.
    bool matchesAnyHost() const;
    // Whether the path (and query or fragment) of the URL is that of one of the service's join links.
    bool matchesPath(const QUrl& url) const;

    // The place in the link order: smaller comes first.
    int order() const { return index_; }

    constexpr auto operator<=>(const MeetingService&) const = default;

private:
    constexpr explicit MeetingService(int index)
        : index_(index) {}

    int index_;
};

inline constexpr MeetingService MeetingService::zoom{0};
inline constexpr MeetingService MeetingService::teams{1};
inline constexpr MeetingService MeetingService::meet{2};
inline constexpr MeetingService MeetingService::webex{3};
inline constexpr MeetingService MeetingService::slack{4};

// Whether the host is the domain itself or one of its dot-separated subdomains: "acme.zoom.us" is in
// "zoom.us", "evilzoom.us" is not.
bool isDomainOrSubdomain(QStringView host, QStringView domain);
