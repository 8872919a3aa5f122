#pragma once

#include "common/Instant.h"

#include <QString>
#include <array>
#include <optional>

// The length of a punctuality report. Its name ("Day", "Week") is also its label.
enum class ReportPeriod { day, week };

inline constexpr std::array<ReportPeriod, 2> allReportPeriods{ReportPeriod::day, ReportPeriod::week};

QString reportPeriodName(ReportPeriod period);
std::optional<ReportPeriod> reportPeriodFromName(const QString& name);

// The first instant of the day or ISO week (from Monday) containing `instant`, in the current time zone.
Instant reportPeriodStart(ReportPeriod period, Instant instant);
// The start of the following period: one calendar day or week later, so a day across a daylight-saving
// change lasts 23 or 25 hours.
Instant reportPeriodEnd(ReportPeriod period, Instant periodStart);
