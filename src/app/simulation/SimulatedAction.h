#pragma once

#include "common/Instant.h"
#include "punctuality/ReportPeriod.h"

#include <QJsonDocument>
#include <QList>
#include <optional>
#include <variant>

// One thing the user or the desktop does during a simulated day, at its instant: what the panel, the
// tray icon or the desktop would call.
struct SimulatedAction {
    enum class Kind {
        snooze,
        join,
        joinedInPerson,
        notJoining,
        wake,
        togglePanel,
        showReport,
        dismissReport,
        preview
    };

    static constexpr qsizetype maximumEntries = 10000;

    Instant at;
    Kind kind = Kind::wake;
    std::optional<Instant> until;       // snooze
    std::optional<ReportPeriod> period; // showReport
    std::optional<Instant> containing;  // showReport: an instant of the period to show
    QString effect;                     // preview: a built-in id, "random" or "custom:" + id
    std::optional<QString> meeting;     // join, joinedInPerson: a meeting key instead of the alert's meeting

    // A JSON list of {"at":T,"action":A,…}; or a message naming the entry that is wrong.
    static std::variant<QList<SimulatedAction>, QString> parse(const QJsonDocument& document);
};
