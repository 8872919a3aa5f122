#include "cli/SharedOptions.h"

namespace {

// Constant-initialised: the commands' registrations read these before main.
constexpr QLatin1String atName("at");
constexpr QLatin1String calendarName("calendar");
// 0001-01-01T00:00:00Z and 9999-12-29T23:59:59Z.
constexpr Instant earliestTime = Instant::fromSecondsSince1970(-62135596800.0);
constexpr Instant latestTime = Instant::fromSecondsSince1970(253402127999.0);

} // namespace

namespace SharedOptions {

CommandOption at() {
    return CommandOption{atName, QStringLiteral("TIME"),
                         QStringLiteral("Acts as if it were TIME: ISO 8601 with Z or an offset "
                                        "(2026-12-16T10:00:00+01:00), else local time. Now by default.")};
}

CommandOption json() {
    return CommandOption{QStringLiteral("json"), QString(), QStringLiteral("Prints JSON instead of text.")};
}

CommandOption calendar() {
    return CommandOption{calendarName, QStringLiteral("SOURCE"),
                         QStringLiteral("A calendar file, folder of .ics files or link to read; repeat for "
                                        "several.")};
}

QString simulatedEndWanted(const QString& startOption) {
    return QStringLiteral("a time from %1 up to a year later").arg(startOption);
}

std::optional<UsageError> readAt(const CommandArguments& arguments, std::optional<Instant>& at) {
    return readTime(arguments, atName, at);
}

std::optional<UsageError> readTime(const CommandArguments& arguments, const QString& option,
                                   std::optional<Instant>& time) {
    const auto text = arguments.value(option);
    if (!text) {
        return std::nullopt;
    }
    const auto instant = Instant::parseIso(*text);
    if (!instant) {
        return UsageError::badValue(QStringLiteral("--") + option, *text,
                                    QStringLiteral("a time (use ISO 8601, e.g. 2026-03-02T10:00:00Z)"));
    }
    // The commands look a day or two ahead, and an instant past the year 9999 has no ISO 8601 text.
    if (*instant < earliestTime || *instant > latestTime) {
        return UsageError::badValue(QStringLiteral("--") + option, *text,
                                    QStringLiteral("a time from 0001-01-01 to 9999-12-29"));
    }
    time = instant;
    return std::nullopt;
}

std::optional<UsageError> readCalendars(const CommandArguments& arguments, QStringList& sources) {
    for (const QString& source : arguments.values(calendarName)) {
        if (source.trimmed().isEmpty()) {
            return UsageError::badValue(QStringLiteral("--calendar"), source,
                                        QStringLiteral("a calendar file, folder or link"));
        }
        sources.append(source);
    }
    return std::nullopt;
}

} // namespace SharedOptions
