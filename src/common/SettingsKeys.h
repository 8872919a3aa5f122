#pragma once

#include <QVariantMap>

// The keys of the user's settings and the defaults registered for them at launch. A key without a
// registered default reads false, nothing or an empty list until it is written.
namespace SettingsKeys {

inline constexpr const char* alertEffect = "alertEffect";
inline constexpr const char* customEffectsMainScreenOnly = "customEffectsMainScreenOnly";
inline constexpr const char* customEffectExamplesInstalled = "customEffectExamplesInstalled";
inline constexpr const char* autoJoinAtStart = "autoJoinAtStart";
inline constexpr const char* keepTintDuringSnooze = "keepTintDuringSnooze";
inline constexpr const char* quietWhilePresenting = "quietWhilePresenting";
inline constexpr const char* showDailyReport = "showDailyReport";
inline constexpr const char* showWeeklyReport = "showWeeklyReport";
inline constexpr const char* onboardingDone = "onboardingDone";
inline constexpr const char* lastReportDay = "lastReportDay";
inline constexpr const char* lastWeeklyReport = "lastWeeklyReport";

// The registered defaults, the one place they are listed: what a read returns while nothing is stored.
QVariantMap registeredDefaults();

} // namespace SettingsKeys
