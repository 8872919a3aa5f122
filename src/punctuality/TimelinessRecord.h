#pragma once

#include "common/Instant.h"

#include <QString>
#include <optional>

// One logged meeting: its title and start as first recorded, and when the user joined it.
struct TimelinessRecord {
    QString title;
    Instant start;
    std::optional<Instant> joinedAt;

    bool operator==(const TimelinessRecord&) const = default;
};
