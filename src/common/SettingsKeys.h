#pragma once

#include <QStringList>
#include <QVariantMap>
#include <span>

// The one table of the user's settings: each row is a key, the kind of value stored under it, the value
// registered as its default at launch and, for the options of the panel's settings section, the text of
// its checkbox. Every key constant, every typed accessor of Settings, the registered defaults and the
// section's checkboxes are generated from it, so no two places can disagree about a key or a default, and
// a new option of the section is one row. A default equal to the kind's empty value (false, nothing, an
// empty list) is not registered: such keys read false, nothing or an empty list until written.
//
// Columns: key, setter name, kind (flag, text, instant or list), the C++ type written, default, the
// checkbox's label, the longer explanation shown when the pointer rests on it. The last two are empty
// for keys that are not options of the section; the section shows its options in table order. A use of
// the table that needs only the first columns takes the rest as `...`.
// clang-format off
#define WENDREL_SETTINGS_TABLE(X) \
    X(alertEffect, setAlertEffect, text, QString, QStringLiteral("edgeGlow"), "", "") \
    X(customEffectsMainScreenOnly, setCustomEffectsMainScreenOnly, flag, bool, false, "", "") \
    X(customEffectExamplesInstalled, setCustomEffectExamplesInstalled, flag, bool, false, "", "") \
    X(autoJoinAtStart, setAutoJoinAtStart, flag, bool, false, "Auto-join meetings at start time", "Opens the Zoom/Teams link when a meeting starts, unless you've already joined it.") \
    X(keepTintDuringSnooze, setKeepTintDuringSnooze, flag, bool, true, "Keep screen tint during snooze so I don't forget to join", "") \
    X(quietWhilePresenting, setQuietWhilePresenting, flag, bool, true, "Hide screen effects while presenting or sharing", "") \
    X(showDailyReport, setShowDailyReport, flag, bool, true, "Show daily report each morning", "") \
    X(showWeeklyReport, setShowWeeklyReport, flag, bool, true, "Show weekly report on Fridays at 4 pm", "") \
    X(onboardingDone, setOnboardingDone, flag, bool, false, "", "") \
    X(lastReportDay, setLastReportDay, instant, Instant, std::nullopt, "", "") \
    X(lastWeeklyReport, setLastWeeklyReport, instant, Instant, std::nullopt, "", "") \
    X(calendarSources, setCalendarSources, list, QStringList, QStringList(), "", "") \
    X(calendarUserAddresses, setCalendarUserAddresses, list, QStringList, QStringList(), "", "") \
    X(calendarAccessGranted, setCalendarAccessGranted, flag, bool, false, "", "") \
    X(desktopCalendars, setDesktopCalendars, flag, bool, true, "", "") \
    X(excludedDesktopCalendars, setExcludedDesktopCalendars, list, QStringList, QStringList(), "", "") \
    X(thunderbirdCalendars, setThunderbirdCalendars, flag, bool, false, "", "") \
    X(excludedThunderbirdCalendars, setExcludedThunderbirdCalendars, list, QStringList, QStringList(), "", "") \
    X(countdownInIcon, setCountdownInIcon, flag, bool, true, "", "") \
    X(meetingLinkHosts, setMeetingLinkHosts, list, QStringList, QStringList(), "", "")
// clang-format on

enum class SettingKind { flag, text, instant, list };

namespace SettingsKeys {

#define WENDREL_SETTING_KEY_CONSTANT(key, ...) inline constexpr const char* key = #key;
WENDREL_SETTINGS_TABLE(WENDREL_SETTING_KEY_CONSTANT)
#undef WENDREL_SETTING_KEY_CONSTANT

struct Entry {
    const char* key;
    SettingKind kind;
    // The checkbox's label and explanation in the settings section; empty when the key is not shown there.
    const char* description;
    const char* hint;
};

// Every key of the table with its kind, in table order.
std::span<const Entry> all();

// The row of `key`, or null when the table has none.
const Entry* find(QStringView key);

// The registered defaults, built from the table: what a read returns while nothing is stored.
QVariantMap registeredDefaults();

} // namespace SettingsKeys
