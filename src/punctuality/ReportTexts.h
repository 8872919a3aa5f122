#pragma once

#include "punctuality/PunctualityReport.h"

#include <QString>

// The texts of the report card and the share card, made here so that every view and the command line
// word a report the same way.
namespace ReportTexts {

// A duration as the legend shows it: "2 min", "1m 30s", "45s" (seconds truncated toward zero).
QString duration(double seconds);
// The on-time share in whole percent, rounded half away from zero; 0 without meetings.
int onTimePercent(const PunctualityStats& stats);
// "Late", or "Late · avg 1m 30s" when there is an average delay.
QString lateTitle(const PunctualityStats& stats);
// Shown instead of the chart when the period has no meetings.
QString noMeetings(ReportPeriod period);
// "On time = joined by 1 min past the start · 3 meetings".
QString footnote(const PunctualityStats& stats);
// The share card's heading: "My week in meetings" or "My punctuality".
QString shareTitle(ReportPeriod period);
// "Got it" for a report the schedule opened, "Close" for one the user asked for.
QString dismissTitle(const PunctualityReport& report);
// The file name offered when the picture is saved: "Punctuality This week.png".
QString imageFileName(const PunctualityReport& report, Instant now);

} // namespace ReportTexts
