#pragma once

#include <QStringList>
#include <QVariantMap>
#include <span>

// The one table of the user's settings: each row is a key, the kind of value stored under it and the
// value registered as its default at launch. Every key constant, every typed accessor of Settings and
// the registered defaults are generated from it, so no two places can disagree about a key or a
// default. A default equal to the kind's empty value (false, nothing, an empty list) is not registered:
// such keys read false, nothing or an empty list until written.
//
// Columns: key, setter name, kind (flag, text, instant or list), the C++ type written, default.
#define WENDREL_SETTINGS_TABLE(X)                                                                            \
    X(alertEffect, setAlertEffect, text, QString, QStringLiteral("edgeGlow"))                                \
    X(customEffectsMainScreenOnly, setCustomEffectsMainScreenOnly, flag, bool, false)                        \
    X(customEffectExamplesInstalled, setCustomEffectExamplesInstalled, flag, bool, false)                    \
    X(autoJoinAtStart, setAutoJoinAtStart, flag, bool, false)                                                \
    X(keepTintDuringSnooze, setKeepTintDuringSnooze, flag, bool, true)                                       \
    X(quietWhilePresenting, setQuietWhilePresenting, flag, bool, true)                                       \
    X(showDailyReport, setShowDailyReport, flag, bool, true)                                                 \
    X(showWeeklyReport, setShowWeeklyReport, flag, bool, true)                                               \
    X(onboardingDone, setOnboardingDone, flag, bool, false)                                                  \
    X(lastReportDay, setLastReportDay, instant, Instant, std::nullopt)                                       \
    X(lastWeeklyReport, setLastWeeklyReport, instant, Instant, std::nullopt)                                 \
    X(calendarSources, setCalendarSources, list, QStringList, QStringList())                                 \
    X(calendarUserAddresses, setCalendarUserAddresses, list, QStringList, QStringList())                     \
    X(calendarAccessGranted, setCalendarAccessGranted, flag, bool, false)                                    \
    X(desktopCalendars, setDesktopCalendars, flag, bool, true)                                               \
    X(excludedDesktopCalendars, setExcludedDesktopCalendars, list, QStringList, QStringList())               \
    X(countdownInIcon, setCountdownInIcon, flag, bool, true)

enum class SettingKind { flag, text, instant, list };

namespace SettingsKeys {

#define WENDREL_SETTING_KEY_CONSTANT(key, setter, kind, type, fallback)                                      \
    inline constexpr const char* key = #key;
WENDREL_SETTINGS_TABLE(WENDREL_SETTING_KEY_CONSTANT)
#undef WENDREL_SETTING_KEY_CONSTANT

struct Entry {
    const char* key;
    SettingKind kind;
};

// Every key of the table with its kind, in table order.
std::span<const Entry> all();

// The registered defaults, built from the table: what a read returns while nothing is stored.
QVariantMap registeredDefaults();

} // namespace SettingsKeys
