#pragma once

#include "presence/MeetingPresence.h"

// A snapshot as one line, so that a failed comparison shows both sides readably:
// "zoom=[Weekly] teams=[] unknown presenting".
inline QString snapshotText(const MeetingPresence::Snapshot& snapshot) {
    QStringList parts;
    for (const auto& [service, titles] : snapshot.calls) {
        parts.append(JoinLink::serviceId(service) + QStringLiteral("=[") + titles.join(QStringLiteral("; ")) +
                     QLatin1Char(']'));
    }
    if (snapshot.unknownCall) {
        parts.append(QStringLiteral("unknown"));
    }
    if (snapshot.presenting) {
        parts.append(QStringLiteral("presenting"));
    }
    return parts.isEmpty() ? QStringLiteral("(empty)") : parts.join(QLatin1Char(' '));
}
