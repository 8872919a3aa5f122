#pragma once

#include "punctuality/TimelinessRecord.h"

#include <optional>
#include <vector>

// How the meetings of a period went: on time (joined at most TimelinessTracker::onTimeGrace seconds
// after the start, early joins included), late, or not joined, with the mean delay of the late ones.
struct PunctualityStats {
    int total = 0;
    int onTime = 0;
    int late = 0;
    int notJoined = 0;
    std::optional<double> averageDelay;

    static PunctualityStats from(const std::vector<TimelinessRecord>& records);

    // onTime / total, or 0 without records.
    double onTimeShare() const;

    bool operator==(const PunctualityStats&) const = default;
};
