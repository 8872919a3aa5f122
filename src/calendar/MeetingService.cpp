#include "calendar/MeetingService.h"

#include <QRegularExpression>
#include <map>
#include <vector>

namespace {

// The parts of a link a path test reads.
struct LinkParts {
    QString host;         // lowercased
    QString path;         // percent-decoded, letter case as written
    QStringList segments; // the path's non-empty segments
    QString fragment;
};

using PathTest = bool (*)(const LinkParts& link);

struct ServiceRow {
    const char* id = "";
    const char* name = "";
    const char* symbol = "";
    QColor color;
    // Hosts that are the service's together with their subdomains; hosts that are its exactly; domains only
    // whose subdomains are its (the domain itself is not).
    QStringList domains;
    QStringList hosts;
    QStringList subdomainsOf;
    // The path alone tells the service's links, on any host.
    bool anyHost = false;
    PathTest path = nullptr;
    CallDetection detection;
};

QColor rgb(double red, double green, double blue) {
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
}

bool startsWithAny(const QString& text, std::initializer_list<const char*> prefixes,
                   Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) {
    for (const char* prefix : prefixes) {
        if (text.startsWith(QLatin1String(prefix), sensitivity)) {
            return true;
        }
    }
    return false;
}

// Every link of an invitation meets the path tests: each pattern is compiled once per thread.
bool matches(const QString& text, const char* pattern) {
    thread_local std::map<const char*, QRegularExpression> compiled;
    auto found = compiled.find(pattern);
    if (found == compiled.end()) {
        found = compiled.emplace(pattern, QRegularExpression(QString::fromLatin1(pattern))).first;
    }
    return found->second.match(text).hasMatch();
}

// One path segment that names a room ("weekly-sync"), not a file or a folder of the site's own.
bool isRoomName(const QString& segment, std::initializer_list<const char*> reserved = {}) {
    if (segment.isEmpty() || segment.contains(QLatin1Char('.'))) {
        return false;
    }
    for (const char* word : reserved) {
        if (segment.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
            return false;
        }
    }
    return true;
}

// Rows name only the fields they use; the rest keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const std::vector<ServiceRow>& table() {
    // Link shapes as each service documents its invitation and join links. A service is one row; its
    // place is its place in the link order. The first five keep their places: parts of the program name
    // them (MeetingService::zoom, …).
    static const std::vector<ServiceRow> rows = {
        {.id = "zoom",
         .name = "Zoom",
         .symbol = "video.fill",
         .color = rgb(0.04, 0.36, 1.0),
         .domains = {"zoom.us", "zoomgov.com"},
         .path =
             [](const LinkParts& link) {
                 // Meetings, personal links, start links, webinars and the web client's join page.
                 return startsWithAny(link.path, {"/j/", "/my/", "/s/", "/w/", "/wc/join/"});
             }},
        {.id = "teams",
         .name = "Teams",
         .symbol = "video.fill",
         .color = rgb(0.36, 0.35, 0.84),
         // Work and school, home, the government clouds (GCC High, DoD) and the cloud.microsoft domain.
         .hosts = {"teams.microsoft.com", "teams.live.com", "gov.teams.microsoft.us",
                   "dod.teams.microsoft.us", "teams.cloud.microsoft"},
         .path =
             [](const LinkParts& link) {
                 return link.path.contains(QLatin1String("meetup-join")) ||
                        startsWithAny(link.path, {"/meet/", "/l/meet"});
             }},
        {.id = "meet",
         .name = "Meet",
         .symbol = "video.fill",
         .color = rgb(0.0, 0.53, 0.4),
         .hosts = {"meet.google.com"},
         .path = [](const LinkParts& link) { return matches(link.path, "^/[a-z]{3}-[a-z]{4}-[a-z]{3}"); }},
        {.id = "webex",
         .name = "Webex",
         .symbol = "video.fill",
         .color = rgb(0.0, 0.55, 0.75),
         .domains = {"webex.com"},
         .path =
             [](const LinkParts& link) {
                 const QString lowered = link.path.toLower();
                 return lowered.contains(QLatin1String("/meet/")) ||
                        lowered.contains(QLatin1String("j.php")) ||
                        lowered.contains(QLatin1String("/join/")) ||
                        lowered.contains(QLatin1String("/wbxmjs/"));
             }},
        {.id = "slack",
         .name = "Huddle",
         .symbol = "headphones",
         .color = rgb(0.29, 0.08, 0.29),
         .subdomainsOf = {"slack.com"},
         .path = [](const LinkParts& link) { return link.path.contains(QLatin1String("/huddle/")); }},
        {.id = "jitsi",
         .name = "Jitsi",
         .symbol = "video.fill",
         .color = rgb(0.11, 0.46, 0.73),
         .domains = {"meet.jit.si", "8x8.vc"},
         .path =
             [](const LinkParts& link) {
                 // meet.jit.si/RoomName; 8x8.vc/RoomName or 8x8.vc/TENANT/RoomName.
                 return !link.segments.isEmpty() && link.segments.size() <= 2 &&
                        isRoomName(link.segments.constFirst(),
                                   {"static", "libs", "sounds", "images", "fonts", "lang", "css"}) &&
                        isRoomName(link.segments.constLast());
             },
         .detection = {.browserTitles = {"| Jitsi Meet", "| 8x8"},
                       .clients = {"jitsi-meet"},
                       .clientTitles = {"| Jitsi Meet"}}},
        // Only on the hosts named in the setting meetingLinkHosts: every server is a company's own.
        {.id = "bigbluebutton",
         .name = "BigBlueButton",
         .symbol = "video.fill",
         .color = rgb(0.16, 0.2, 0.45),
         .path = [](const LinkParts& link) { return !link.segments.isEmpty(); },
         .detection = {.browserTitles = {"BigBlueButton"}}},
        {.id = "whereby",
         .name = "Whereby",
         .symbol = "video.fill",
         .color = rgb(0.4, 0.3, 1.0),
         .domains = {"whereby.com"},
         .path =
             [](const LinkParts& link) {
                 // whereby.com/room-name and company.whereby.com/room-name; the site's own pages live under
                 // a few folders of their own.
                 return link.segments.size() == 1 &&
                        isRoomName(link.segments.constFirst(), {"information", "user", "org", "login",
                                                                "signup", "embedded", "developers"});
             },
         .detection = {.browserTitles = {"Whereby"}}},
        {.id = "goto",
         .name = "GoTo",
         .symbol = "video.fill",
         .color = rgb(0.96, 0.55, 0.18),
         .hosts = {"meet.goto.com", "global.gotomeeting.com", "app.goto.com", "gotomeet.me"},
         .path =
             [](const LinkParts& link) {
                 // meet.goto.com/123456789 and gotomeet.me/RoomName; global.gotomeeting.com/join/123456789;
                 // app.goto.com/meeting/123456789.
                 if (startsWithAny(link.path, {"/join/", "/meeting/"})) {
                     return link.segments.size() >= 2;
                 }
                 return link.segments.size() == 1 && isRoomName(link.segments.constFirst(), {"install"});
             },
         .detection = {.browserTitles = {"GoTo Meeting", "| GoTo"}, .clients = {"goto"}}},
        {.id = "ringcentral",
         .name = "RingCentral",
         .symbol = "video.fill",
         .color = rgb(1.0, 0.53, 0.0),
         .hosts = {"v.ringcentral.com", "meetings.ringcentral.com"},
         .path =
             [](const LinkParts& link) {
                 // RingCentral Video v.ringcentral.com/join/123456789; RingCentral Meetings /j/1234567890.
                 return startsWithAny(link.path, {"/join/", "/j/"}) && link.segments.size() >= 2;
             },
         .detection = {.browserTitles = {"RingCentral Video", "RingCentral Meetings"},
                       .clients = {"ringcentral"}}},
        {.id = "zoho",
         .name = "Zoho Meeting",
         .symbol = "video.fill",
         .color = rgb(0.89, 0.15, 0.15),
         .hosts = {"meeting.zoho.com", "meeting.zoho.eu", "meeting.zoho.in", "meeting.zoho.com.au",
                   "meeting.zoho.jp", "meeting.zohocloud.ca", "meet.zoho.com", "meet.zoho.eu", "meet.zoho.in",
                   "meet.zoho.com.au", "meet.zoho.jp"},
         .path =
             [](const LinkParts& link) {
                 // meeting.zoho.com/meeting/join?key=…, meeting.zoho.com/join?key=…, meet.zoho.com/KEY.
                 return startsWithAny(link.path, {"/meeting/join", "/join"}) ||
                        (link.segments.size() == 1 &&
                         matches(link.segments.constFirst(), "^[A-Za-z0-9-]{6,}$"));
             },
         .detection = {.browserTitles = {"Zoho Meeting"}}},
        {.id = "lifesize",
         .name = "Lifesize",
         .symbol = "video.fill",
         .color = rgb(0.0, 0.6, 0.85),
         .hosts = {"call.lifesizecloud.com", "guest.lifesizecloud.com"},
         .path =
             [](const LinkParts& link) {
                 // call.lifesizecloud.com/1234567: the meeting's extension.
                 return link.segments.size() == 1 && matches(link.segments.constFirst(), "^[0-9]{4,}$");
             },
         .detection = {.browserTitles = {"Lifesize"}, .clients = {"lifesize"}}},
        {.id = "dialpad",
         .name = "Dialpad",
         .symbol = "video.fill",
         .color = rgb(0.49, 0.32, 1.0),
         .hosts = {"meetings.dialpad.com"},
         .path =
             [](const LinkParts& link) {
                 // meetings.dialpad.com/room/NAME.
                 return link.path.startsWith(QLatin1String("/room/")) && link.segments.size() >= 2;
             },
         .detection = {.browserTitles = {"Dialpad Meetings"}, .clients = {"dialpad"}}},
        {.id = "livestorm",
         .name = "Livestorm",
         .symbol = "dot.radiowaves.left.and.right",
         .color = rgb(0.11, 0.36, 0.96),
         .hosts = {"app.livestorm.co"},
         .path =
             [](const LinkParts& link) {
                 // The room of an event session: app.livestorm.co/p/EVENT-ID/live?s=SESSION-ID. Registration
                 // pages (app.livestorm.co/COMPANY/EVENT) are not join links.
                 return link.segments.size() >= 3 && link.segments.at(0) == QLatin1String("p") &&
                        link.segments.at(2) == QLatin1String("live");
             },
         .detection = {.browserTitles = {"Livestorm"}}},
        {.id = "around",
         .name = "Around",
         .symbol = "video.fill",
         .color = rgb(0.96, 0.32, 0.11),
         .domains = {"around.co"},
         .path =
             [](const LinkParts& link) {
                 // around.co/r/ROOM.
                 return link.path.startsWith(QLatin1String("/r/")) && link.segments.size() >= 2;
             },
         .detection = {.clients = {"around"}, .microphoneFallback = true}},
        {.id = "gather",
         .name = "Gather",
         .symbol = "person.3.fill",
         .color = rgb(0.29, 0.31, 0.71),
         .domains = {"gather.town"},
         .path =
             [](const LinkParts& link) {
                 // app.gather.town/app/SPACE-ID/SpaceName and app.gather.town/invite?token=….
                 return (link.path.startsWith(QLatin1String("/app/")) && link.segments.size() >= 2) ||
                        link.path == QLatin1String("/invite");
             },
         .detection = {.clients = {"gather"}, .microphoneFallback = true}},
        {.id = "pop",
         .name = "Pop",
         .symbol = "video.fill",
         .color = rgb(1.0, 0.29, 0.35),
         .hosts = {"pop.com"},
         .path =
             [](const LinkParts& link) {
                 // pop.com/j/123-456-789.
                 return link.path.startsWith(QLatin1String("/j/")) && link.segments.size() >= 2;
             },
         .detection = {.clients = {"pop"}, .microphoneFallback = true}},
        {.id = "elementcall",
         .name = "Element Call",
         .symbol = "video.fill",
         .color = rgb(0.05, 0.74, 0.55),
         .hosts = {"call.element.io"},
         .path =
             [](const LinkParts& link) {
                 // call.element.io/room/#/NAME?roomId=…, and the older call.element.io/NAME.
                 if (link.path.startsWith(QLatin1String("/room"))) {
                     return link.fragment.startsWith(QLatin1Char('/')) || link.segments.size() >= 2;
                 }
                 return link.segments.size() == 1 &&
                        isRoomName(link.segments.constFirst(), {"register", "login"});
             },
         .detection = {.browserTitles = {"Element Call"}, .clients = {"element-desktop"}}},
        {.id = "facetime",
         .name = "FaceTime",
         .symbol = "phone.fill",
         .color = rgb(0.2, 0.78, 0.35),
         .hosts = {"facetime.apple.com"},
         .path =
             [](const LinkParts& link) {
                 // facetime.apple.com/join#v=1&p=…&k=…: the key is in the fragment.
                 return link.path == QLatin1String("/join") && !link.fragment.isEmpty();
             },
         .detection = {.browserTitles = {"FaceTime"}}},
        {.id = "skype",
         .name = "Skype",
         .symbol = "phone.fill",
         .color = rgb(0.0, 0.69, 0.94),
         .hosts = {"join.skype.com"},
         .path =
             [](const LinkParts& link) {
                 // join.skype.com/INVITE-CODE.
                 return link.segments.size() == 1 && isRoomName(link.segments.constFirst());
             },
         .detection = {.clients = {"skypeforlinux"}, .microphoneFallback = true}},
        {.id = "signal",
         .name = "Signal",
         .symbol = "phone.fill",
         .color = rgb(0.23, 0.46, 0.94),
         .hosts = {"signal.link"},
         .path =
             [](const LinkParts& link) {
                 // signal.link/call/#key=…: the call's key is in the fragment.
                 return (link.path == QLatin1String("/call/") || link.path == QLatin1String("/call")) &&
                        link.fragment.startsWith(QLatin1String("key="));
             },
         .detection = {.clients = {"signal-desktop", "Signal"}, .microphoneFallback = true}},
        {.id = "whatsapp",
         .name = "WhatsApp",
         .symbol = "phone.fill",
         .color = rgb(0.07, 0.55, 0.49),
         .hosts = {"call.whatsapp.com"},
         .path =
             [](const LinkParts& link) {
                 // call.whatsapp.com/video/TOKEN and call.whatsapp.com/voice/TOKEN.
                 return startsWithAny(link.path, {"/video/", "/voice/"}) && link.segments.size() >= 2;
             },
         .detection = {.microphoneFallback = true}},
        {.id = "discord",
         .name = "Discord",
         .symbol = "headphones",
         .color = rgb(0.35, 0.4, 0.95),
         .domains = {"discord.com", "discordapp.com"},
         .hosts = {"discord.gg"},
         .path =
             [](const LinkParts& link) {
                 // Invites discord.gg/CODE and discord.com/invite/CODE; channels, voice ones among them,
                 // discord.com/channels/SERVER-ID/CHANNEL-ID.
                 if (link.host == QLatin1String("discord.gg")) {
                     return link.segments.size() == 1;
                 }
                 if (link.path.startsWith(QLatin1String("/invite/"))) {
                     return link.segments.size() >= 2;
                 }
                 if (link.path.startsWith(QLatin1String("/channels/"))) {
                     return matches(link.path, "^/channels/[0-9]+/[0-9]+/?$");
                 }
                 return false;
             },
         .detection = {.clients = {"Discord", "discord"}, .microphoneFallback = true}},
        {.id = "nextcloudtalk",
         .name = "Nextcloud Talk",
         .symbol = "video.fill",
         .color = rgb(0.0, 0.51, 0.79),
         .anyHost = true,
         .path =
             [](const LinkParts& link) {
                 // SERVER/call/TOKEN, SERVER/index.php/call/TOKEN, also below a folder; the token is
                 // lowercase letters and digits.
                 return matches(link.path, "^(/[^/]+)*/call/[a-z0-9]{4,32}/?$");
             },
         .detection = {.browserTitles = {"- Talk -"}, .clients = {"nextcloud-talk"}}},
    };
    return rows;
}
#pragma GCC diagnostic pop

const ServiceRow& row(int index) {
    return table().at(static_cast<std::size_t>(index));
}

} // namespace

bool isDomainOrSubdomain(QStringView host, QStringView domain) {
    if (host.size() == domain.size()) {
        return host == domain;
    }
    return host.size() > domain.size() && host.endsWith(domain) &&
           host[host.size() - domain.size() - 1] == QLatin1Char('.');
}

std::span<const MeetingService> MeetingService::all() {
    static const std::vector<MeetingService> services = [] {
        std::vector<MeetingService> list;
        for (int index = 0; index < static_cast<int>(table().size()); ++index) {
            list.push_back(MeetingService(index));
        }
        Q_ASSERT(list.at(zoom.index_).id() == QLatin1String("zoom") &&
                 list.at(teams.index_).id() == QLatin1String("teams") &&
                 list.at(meet.index_).id() == QLatin1String("meet") &&
                 list.at(webex.index_).id() == QLatin1String("webex") &&
                 list.at(slack.index_).id() == QLatin1String("slack"));
        return list;
    }();
    return services;
}

std::optional<MeetingService> MeetingService::fromId(QStringView id) {
    for (const MeetingService service : all()) {
        if (id == QLatin1String(row(service.index_).id)) {
            return service;
        }
    }
    return std::nullopt;
}

QStringList MeetingService::ids() {
    QStringList ids;
    for (const MeetingService service : all()) {
        ids.append(service.id());
    }
    return ids;
}

QString MeetingService::id() const {
    return QString::fromLatin1(row(index_).id);
}

QString MeetingService::name() const {
    return QString::fromLatin1(row(index_).name);
}

QString MeetingService::symbol() const {
    return QString::fromLatin1(row(index_).symbol);
}

QColor MeetingService::color() const {
    return row(index_).color;
}

const CallDetection& MeetingService::detection() const {
    return row(index_).detection;
}

bool MeetingService::matchesHost(const QString& host) const {
    const ServiceRow& entry = row(index_);
    for (const QString& domain : entry.domains) {
        if (isDomainOrSubdomain(host, domain)) {
            return true;
        }
    }
    for (const QString& exact : entry.hosts) {
        if (host == exact) {
            return true;
        }
    }
    for (const QString& domain : entry.subdomainsOf) {
        if (host != domain && isDomainOrSubdomain(host, domain)) {
            return true;
        }
    }
    return false;
}

bool MeetingService::matchesAnyHost() const {
    return row(index_).anyHost;
}

bool MeetingService::matchesPath(const QUrl& url) const {
    LinkParts parts;
    parts.host = url.host(QUrl::FullyDecoded).toLower();
    parts.path = url.path(QUrl::FullyDecoded);
    parts.segments = parts.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.fragment = url.fragment(QUrl::FullyDecoded);
    return row(index_).path(parts);
}
