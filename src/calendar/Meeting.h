#pragma once

#include "calendar/JoinLink.h"
#include "common/Instant.h"

#include <QString>
#include <optional>

// One occurrence of a calendar event. `key` identifies the occurrence across calendar refreshes: the
// event's identifier, "|", and the start in seconds since 1970 (see makeKey), then "|" and the title when
// another event has the same identifier and start.
struct Meeting {
    QString key;
    QString title;
    Instant start;
    Instant end;
    std::optional<JoinLink> joinLink;

    bool isOnline() const { return joinLink.has_value(); }

    // "<identifier>|<start>", the start printed as the shortest decimal that reads back to the same
    // double, whole numbers keeping ".0" (1765879200.0, 1765879200.5).
    static QString makeKey(const QString& eventIdentifier, Instant start);
    static QString formatSeconds(double seconds);

    static constexpr const char* untitledTitle = "Untitled meeting";

    bool operator==(const Meeting&) const = default;
};
