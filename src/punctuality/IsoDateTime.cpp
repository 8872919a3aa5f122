/*
 * Turns instants into UTC date-time text and reads such text back, doing its own calendar
 * arithmetic. Writing floors the instant to a whole second, splits it into a day number and a
 * second of the day, and converts the day number to a civil date. Reading moves one position
 * through the text from left to right, checks the ranges, and converts the date back to a day
 * number before applying the offset. The helpers keep no state between calls, and the range check
 * uses the same day conversion as the parser.
 */
#include "punctuality/IsoDateTime.h"

#include <cmath>
#include <cstdint>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's civil calendar
// algorithms).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Counts years from March, so that a leap day is the last day of its year and January and
    // February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Integer division truncates toward zero, so negative years are shifted first to round down:
    // year -1 gives era -1 and year of era 399, not era 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Day of the March-based year, from 0: 1 March gives 2 / 5 + 1 - 1 = 0, and 1 January gives
    // (153 * 10 + 2) / 5 = 306.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 gives year 399, where a plain division would give 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

bool isLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table.
unsigned daysInMonth(std::int64_t year, unsigned month) {
    static constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

// Expects a value that is not negative. Pads with zeros up to the width but never cuts a longer
// number.
void appendDigits(QString& out, std::int64_t value, int width) {
    char buffer[24];
    int length = 0;
    // Digits come out last first, hence the buffer read backwards below; the loop runs at least
    // once so that 0 yields a digit.
    do {
        buffer[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int pad = length; pad < width; ++pad) {
        out.append(QLatin1Char('0'));
    }
    while (length > 0) {
        out.append(QLatin1Char(buffer[--length]));
    }
}

// Reads exactly `count` decimal digits at `position`, advancing it.
std::optional<int> readDigits(QStringView text, qsizetype& position, int count) {
    // On failure the position stays where it was, here and in the loop below.
    if (position + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[position + i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
    }
    position += count;
    return value;
}

// Moves the position only on a match, so callers can try one character after another at the same
// place.
bool expect(QStringView text, qsizetype& position, char16_t wanted) {
    if (position < text.size() && text[position].unicode() == wanted) {
        ++position;
        return true;
    }
    return false;
}

} // namespace

namespace IsoDateTime {

QString format(Instant instant) {
    // Rounds down rather than toward zero: half a second before 1970 becomes -1, which is
    // 1969-12-31T23:59:59Z.
    const auto seconds = static_cast<std::int64_t>(std::floor(instant.secondsSince1970()));
    std::int64_t days = seconds / 86400;
    std::int64_t secondOfDay = seconds % 86400;
    // The remainder of a negative number is negative or zero: -1 gives day 0 and second -1,
    // corrected to day -1 and second 86399.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        days -= 1;
    }
    const CivilDate date = civilFromDays(days);
    QString out;
    out.reserve(20);
    if (date.year < 0) {
        out.append(QLatin1Char('-'));
    }
    appendDigits(out, date.year < 0 ? -date.year : date.year, 4);
    out.append(QLatin1Char('-'));
    appendDigits(out, date.month, 2);
    out.append(QLatin1Char('-'));
    appendDigits(out, date.day, 2);
    out.append(QLatin1Char('T'));
    appendDigits(out, secondOfDay / 3600, 2);
    out.append(QLatin1Char(':'));
    appendDigits(out, secondOfDay / 60 % 60, 2);
    out.append(QLatin1Char(':'));
    appendDigits(out, secondOfDay % 60, 2);
    out.append(QLatin1Char('Z'));
    return out;
}

// Outside this range the year is written with a sign or a fifth digit, which parse() refuses. The
// end is exclusive, so fractions of the last second of 9999 still count; a NaN fails both
// comparisons.
bool isWritable(Instant instant) {
    static const double first = static_cast<double>(daysFromCivil(0, 1, 1)) * 86400;
    static const double end = static_cast<double>(daysFromCivil(10000, 1, 1)) * 86400;
    const double seconds = instant.secondsSince1970();
    return seconds >= first && seconds < end;
}

std::optional<Instant> parse(QStringView text) {
    qsizetype at = 0;
    const auto year = readDigits(text, at, 4);
    if (!year || !expect(text, at, u'-')) {
        return std::nullopt;
    }
    const auto month = readDigits(text, at, 2);
    if (!month || !expect(text, at, u'-')) {
        return std::nullopt;
    }
    const auto day = readDigits(text, at, 2);
    if (!day || !(expect(text, at, u'T') || expect(text, at, u't'))) {
        return std::nullopt;
    }
    const auto hour = readDigits(text, at, 2);
    if (!hour || !expect(text, at, u':')) {
        return std::nullopt;
    }
    const auto minute = readDigits(text, at, 2);
    if (!minute || !expect(text, at, u':')) {
        return std::nullopt;
    }
    const auto second = readDigits(text, at, 2);
    if (!second) {
        return std::nullopt;
    }
    // The month is checked before daysInMonth() uses it. A leap second written as 60 is refused,
    // as is hour 24.
    if (*month < 1 || *month > 12 || *day < 1 || static_cast<unsigned>(*day) > daysInMonth(*year, *month) ||
        *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }

    double fraction = 0.0;
    if (expect(text, at, u'.') || expect(text, at, u',')) {
        double scale = 0.1;
        const qsizetype digitsStart = at;
        while (at < text.size() && text[at].unicode() >= u'0' && text[at].unicode() <= u'9') {
            fraction += scale * (text[at].unicode() - u'0');
            scale /= 10.0;
            ++at;
        }
        // A separator needs at least one digit after it.
        if (at == digitsStart) {
            return std::nullopt;
        }
    }

    int offsetSeconds = 0;
    if (expect(text, at, u'Z') || expect(text, at, u'z')) {
        offsetSeconds = 0;
    } else if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        const int sign = text[at] == u'-' ? -1 : 1;
        ++at;
        const auto offsetHours = readDigits(text, at, 2);
        if (!offsetHours) {
            return std::nullopt;
        }
        int offsetMinutes = 0;
        // Minutes may be missing only when the text ends after the hours; "+01:" fails because the
        // colon promises two digits.
        if (at < text.size()) {
            expect(text, at, u':');
            const auto minutes = readDigits(text, at, 2);
            if (!minutes) {
                return std::nullopt;
            }
            offsetMinutes = *minutes;
        }
        if (*offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = sign * (*offsetHours * 3600 + offsetMinutes * 60);
    } else {
        return std::nullopt;
    }
    if (at != text.size()) {
        return std::nullopt;
    }

    const std::int64_t days =
        daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
    // Local time is ahead of UTC by the offset, so it is subtracted: 09:30 at +01:00 is 08:30 UTC.
    const std::int64_t seconds = days * 86400 + *hour * 3600 + *minute * 60 + *second - offsetSeconds;
    return Instant::fromSecondsSince1970(static_cast<double>(seconds) + fraction);
}

} // namespace IsoDateTime
