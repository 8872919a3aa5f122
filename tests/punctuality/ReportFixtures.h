#pragma once

#include "punctuality/IsoDateTime.h"
#include "punctuality/PunctualityReport.h"
#include "punctuality/ReportCalendar.h"

#include <QList>
#include <cmath>
#include <vector>

// Reports built from a few meetings, for the tests of the report card and its sharing.
namespace ReportFixtures {

inline Instant at(const char* iso) {
    const auto parsed = IsoDateTime::parse(QString::fromLatin1(iso));
    if (!parsed) {
        qFatal("bad instant in test: %s", iso);
    }
    return *parsed;
}

// A meeting `dayOffset` days into the period, joined `delay` seconds after its start (NaN: not joined).
struct Meeting {
    int dayOffset = 0;
    double delay = 0;
};

inline PunctualityReport report(ReportPeriod period, Instant inPeriod, const QList<Meeting>& meetings,
                                bool scheduled = false, std::optional<Instant> previous = std::nullopt,
                                std::optional<Instant> next = std::nullopt) {
    const ReportCalendar calendar = ReportCalendar::current();
    const Instant start = calendar.periodStart(period, inPeriod);
    std::vector<TimelinessRecord> records;
    for (const Meeting& meeting : meetings) {
        const Instant meetingStart = calendar.addingDays(start, meeting.dayOffset) + 9 * 3600.0;
        std::optional<Instant> joined;
        if (!std::isnan(meeting.delay)) {
            joined = meetingStart + meeting.delay;
        }
        records.push_back(TimelinessRecord{QStringLiteral("Meeting"), meetingStart, joined});
    }
    return PunctualityReport(period, start, records, scheduled, previous, next);
}

inline Meeting onTime(int day = 0) {
    return Meeting{day, 20};
}
inline Meeting late(int day = 0, double delay = 150) {
    return Meeting{day, delay};
}
inline Meeting missed(int day = 0) {
    return Meeting{day, qQNaN()};
}

} // namespace ReportFixtures
