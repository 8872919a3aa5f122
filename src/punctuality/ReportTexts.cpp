/*
 * Words the figures of a report for display. The functions keep no state: each result follows from
 * the arguments alone, and lateTitle() builds on duration() for its average.
 */
#include "punctuality/ReportTexts.h"

#include <cmath>

QString ReportTexts::duration(double seconds) {
    // The fraction is dropped before splitting, so 90.7 becomes 90, then 1 minute and a rest of
    // 30: "1m 30s".
    const auto whole = static_cast<long long>(std::trunc(seconds));
    const long long minutes = whole / 60;
    const long long rest = whole % 60;
    if (minutes == 0) {
        return QStringLiteral("%1s").arg(rest);
    }
    // Whole minutes leave out the seconds, so 120 reads "2 min", not "2m 0s".
    if (rest == 0) {
        return QStringLiteral("%1 min").arg(minutes);
    }
    return QStringLiteral("%1m %2s").arg(minutes).arg(rest);
}

int ReportTexts::onTimePercent(const PunctualityStats& stats) {
    // Also guards the division below against a zero total.
    if (stats.total <= 0) {
        return 0;
    }
    // Whole numbers throughout, so that 62.5 always rounds to 63.
    const long long total = stats.total;
    // Adding total before dividing by twice the total rounds to the nearest whole: 5 of 8 gives
    // (1000 + 8) / 16 = 63. The 200LL factor makes the product 64-bit.
    return static_cast<int>((200LL * stats.onTime + total) / (2 * total));
}

QString ReportTexts::lateTitle(const PunctualityStats& stats) {
    if (!stats.averageDelay) {
        return QStringLiteral("Late");
    }
    return QStringLiteral("Late \u00b7 avg ") + duration(*stats.averageDelay);
}

QString ReportTexts::noMeetings(ReportPeriod period) {
    return QStringLiteral("No meetings tracked for this %1. Wendrel records them as you join.")
        .arg(period == ReportPeriod::week ? QStringLiteral("week") : QStringLiteral("day"));
}

QString ReportTexts::footnote(const PunctualityStats& stats) {
    return QStringLiteral("On time = joined by 1 min past the start \u00b7 %1 meetings").arg(stats.total);
}

QString ReportTexts::shareTitle(ReportPeriod period) {
    return period == ReportPeriod::week ? QStringLiteral("My week in meetings")
                                        : QStringLiteral("My punctuality");
}

QString ReportTexts::dismissTitle(const PunctualityReport& report) {
    return report.scheduled ? QStringLiteral("Got it") : QStringLiteral("Close");
}

QString ReportTexts::imageFileName(const PunctualityReport& report, Instant now) {
    QString label = report.periodLabel(now);
    // A date label never holds one, but a file name must not.
    label.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QStringLiteral("Punctuality %1.png").arg(label);
}
