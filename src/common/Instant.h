#pragma once

#include <QDateTime>
#include <QString>
#include <compare>
#include <optional>

// A point in time with sub-second resolution, held as seconds since 1970-01-01T00:00:00Z.
// Durations are plain doubles in seconds.
class Instant {
public:
    constexpr Instant() = default;

    static constexpr Instant fromSecondsSince1970(double seconds) { return Instant(seconds); }
    static constexpr Instant fromSecondsSince2001(double seconds) {
        return Instant(seconds + secondsFrom1970To2001);
    }
    static Instant fromDateTime(const QDateTime& dateTime);
    // Far enough back that any interval test against it passes; used for "never".
    static constexpr Instant distantPast() { return Instant(-62135769600.0); }
    static constexpr Instant distantFuture() { return Instant(64092211200.0); }

    // ISO 8601: "2026-12-16T10:00:00Z", "2026-12-16T10:00:00.250+01:00"; a text without zone is local time.
    static std::optional<Instant> parseIso(const QString& text);

    constexpr double secondsSince1970() const { return seconds_; }
    constexpr double secondsSince2001() const { return seconds_ - secondsFrom1970To2001; }
    QDateTime toDateTime() const;
    // UTC, whole seconds: "2026-12-16T10:00:00Z".
    QString toIsoUtc() const;
    // UTC with milliseconds: "2026-12-16T10:00:00.000Z".
    QString toIsoUtcMilliseconds() const;

    constexpr Instant operator+(double seconds) const { return Instant(seconds_ + seconds); }
    constexpr Instant operator-(double seconds) const { return Instant(seconds_ - seconds); }
    constexpr double operator-(Instant other) const { return seconds_ - other.seconds_; }
    constexpr auto operator<=>(const Instant&) const = default;

    static constexpr double secondsFrom1970To2001 = 978307200.0;

private:
    constexpr explicit Instant(double seconds)
        : seconds_(seconds) {}

    double seconds_ = 0.0;
};
