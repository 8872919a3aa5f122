#include "cli/SharedOptions.h"

namespace {

// Constant-initialised: the commands' registrations read these before main.
constexpr QLatin1String atName("at");
constexpr QLatin1String calendarName("calendar");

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
