/*
 * Sorts meeting records into on time, late and not joined in a single pass. Joined and late
 * meetings are counted and the other two figures follow by subtraction, so the three always add up
 * to the total.
 */
#include "punctuality/PunctualityStats.h"

#include "punctuality/TimelinessTracker.h"

PunctualityStats PunctualityStats::from(const std::vector<TimelinessRecord>& records) {
    PunctualityStats stats;
    stats.total = static_cast<int>(records.size());
    int joined = 0;
    double lateDelaySum = 0.0;
    for (const TimelinessRecord& record : records) {
        if (!record.joinedAt) {
            continue;
        }
        ++joined;
        const double delay = *record.joinedAt - record.start;
        if (delay > TimelinessTracker::onTimeGrace) {
            ++stats.late;
            lateDelaySum += delay;
        }
    }
    stats.onTime = joined - stats.late;
    stats.notJoined = stats.total - joined;
    // The mean stays unset when nobody was late, which also avoids dividing by zero.
    if (stats.late > 0) {
        stats.averageDelay = lateDelaySum / stats.late;
    }
    return stats;
}

// Meetings not joined stay in the divisor: 5 on time of 8 gives 0.625.
double PunctualityStats::onTimeShare() const {
    return total == 0 ? 0.0 : static_cast<double>(onTime) / static_cast<double>(total);
}
