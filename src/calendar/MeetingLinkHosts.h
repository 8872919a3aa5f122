#pragma once

#include "calendar/MeetingService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// Further hosts of meeting services, as the setting meetingLinkHosts names them: a company's own Jitsi
// or BigBlueButton server. Each item reads HOST=SERVICE ("jitsi.example.com=jitsi"); the host counts with
// its dot-separated subdomains, and the links on it are the service's when their path has the shape of
// the service's links.
class MeetingLinkHosts {
public:
    struct Host {
        QString host; // lowercased
        MeetingService service;

        bool operator==(const Host&) const = default;
    };

    MeetingLinkHosts() = default;

    // The hosts of the items, or what is wrong with the first item that is not HOST=SERVICE.
    static std::variant<MeetingLinkHosts, QString> parse(const QStringList& items);
    // The hosts of the items that read well; the others are left out.
    static MeetingLinkHosts parseLeniently(const QStringList& items);

    // The service a host belongs to, or nothing.
    std::optional<MeetingService> serviceOf(const QString& lowercasedHost) const;
    const QList<Host>& hosts() const { return hosts_; }
    bool isEmpty() const { return hosts_.isEmpty(); }

    bool operator==(const MeetingLinkHosts&) const = default;

private:
    static std::variant<Host, QString> parseItem(const QString& item);

    QList<Host> hosts_;
};
