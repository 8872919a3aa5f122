/*
 * Converts between instants and calendar days in one time zone, and words dates for one locale.
 * Day and week arithmetic goes from an instant to a local date, moves the date, then comes back to
 * the first instant of the new date, so clock changes do not shift the result. The date labels
 * take the locale's own long format, split it into tokens, remove unwanted fields and hand the
 * rest back to the locale.
 */
#include "punctuality/ReportCalendar.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// A Qt date format split into fields (runs of d, M or y) and the literal text between them.
struct FormatToken {
    QString text;
    bool isField = false;
    // For literals: holds letters outside quotes, such as the 年 that belongs to the year before it.
    bool hasBareLetters = false;
};

std::vector<FormatToken> tokenize(const QString& format) {
    std::vector<FormatToken> tokens;
    // Returns the literal being built, opening a new one after a field, so neighbouring plain and
    // quoted text ends up in one token and is dropped as one.
    auto literal = [&tokens]() -> FormatToken& {
        if (tokens.empty() || tokens.back().isField) {
            tokens.push_back(FormatToken{});
        }
        return tokens.back();
    };
    qsizetype at = 0;
    while (at < format.size()) {
        const QChar c = format[at];
        if (c == u'd' || c == u'M' || c == u'y') {
            qsizetype end = at;
            while (end < format.size() && format[end] == c) {
                ++end;
            }
            tokens.push_back(FormatToken{format.mid(at, end - at), true, false});
            at = end;
        } else if (c == u'\'') {
            qsizetype end = at + 1;
            while (end < format.size()) {
                // A doubled quote inside quoted text stands for a quote character and does not end
                // it.
                if (format[end] == u'\'') {
                    if (end + 1 < format.size() && format[end + 1] == u'\'') {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // Without a closing quote the text runs to the end of the format. The quotes are kept,
            // because the tokens are joined into a format again.
            end = std::min(end + 1, format.size());
            literal().text += format.mid(at, end - at);
            at = end;
        } else {
            FormatToken& token = literal();
            token.text += c;
            token.hasBareLetters = token.hasBareLetters || c.isLetter();
            ++at;
        }
    }
    return tokens;
}

// Derives a localized "day and abbreviated month" format (with the full weekday when asked) from the
// locale's long date format, by dropping the year, and the weekday when it is not wanted, together with
// the separator or suffix that belongs to each.
QString dayMonthFormat(const QLocale& locale, bool withWeekday) {
    std::vector<FormatToken> tokens = tokenize(locale.dateFormat(QLocale::LongFormat));
    auto shouldDrop = [withWeekday](const FormatToken& token) {
        return token.isField && (token.text.startsWith(u'y') ||
                                 (!withWeekday && token.text.startsWith(u'd') && token.text.size() >= 3));
    };
    // Dropping both fields from "dddd, MMMM d, yyyy" removes "dddd" with the comma after it, then
    // "yyyy" with the comma before it, leaving "MMMM d". The index stays put after a removal,
    // since the next token slides into its place.
    for (std::size_t i = 0; i < tokens.size();) {
        if (!shouldDrop(tokens[i])) {
            ++i;
            continue;
        }
        const bool hasFieldAfter =
            std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1, tokens.end(),
                        [&](const FormatToken& t) { return t.isField && !shouldDrop(t); });
        const bool literalAfter = i + 1 < tokens.size() && !tokens[i + 1].isField;
        const bool literalBefore = i > 0 && !tokens[i - 1].isField;
        if (literalAfter && (tokens[i + 1].hasBareLetters || hasFieldAfter)) {
            // A suffix such as 年 goes with its field even at the end of the format; a plain
            // separator goes only if a kept field follows.
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else if (literalBefore && !tokens[i - 1].hasBareLetters) {
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i) - 1);
            // Removing the earlier token shifts the field down by one, so the index must follow or
            // the next erase would hit the wrong token.
            --i;
        }
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
    }
    QString result;
    bool hasDay = false;
    bool hasMonth = false;
    for (const FormatToken& token : tokens) {
        if (token.isField && token.text == QLatin1String("MMMM")) {
            result += QStringLiteral("MMM");
        } else {
            result += token.text;
        }
        // Three or more d's mean a weekday name, which does not count as the day number.
        hasDay = hasDay || (token.isField && token.text.startsWith(u'd') && token.text.size() <= 2);
        hasMonth = hasMonth || (token.isField && token.text.startsWith(u'M'));
    }
    result = result.trimmed();
    if (!hasDay || !hasMonth) {
        return withWeekday ? QStringLiteral("dddd d MMM") : QStringLiteral("d MMM");
    }
    return result;
}

} // namespace

ReportCalendar::ReportCalendar(QTimeZone zone, QLocale locale)
    : zone_(std::move(zone))
    , locale_(std::move(locale)) {}

ReportCalendar ReportCalendar::current() {
    QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid()) {
        // A TZ that names no known zone: keep the offset the C library applies to local time.
        zone = QTimeZone(QDateTime::currentDateTime().offsetFromUtc());
    }
    return ReportCalendar(zone, QLocale::system());
}

// Before 1970 a plain cast would round forward: -0.4 ms must become -1, not 0, which in UTC is
// already the next day.
QDate ReportCalendar::localDate(Instant instant) const {
    // Whole milliseconds toward the past, so that an instant just before midnight stays on its day.
    const auto milliseconds = static_cast<qint64>(std::floor(instant.secondsSince1970() * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(milliseconds, zone_).date();
}

Instant ReportCalendar::startOfDate(QDate date) const {
    return Instant::fromDateTime(date.startOfDay(zone_));
}

Instant ReportCalendar::startOfDay(Instant instant) const {
    return startOfDate(localDate(instant));
}

Instant ReportCalendar::startOfWeek(Instant instant) const {
    const QDate date = localDate(instant);
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days and a
    // Sunday 6.
    return startOfDate(date.addDays(1 - date.dayOfWeek()));
}

Instant ReportCalendar::periodStart(ReportPeriod period, Instant instant) const {
    return period == ReportPeriod::week ? startOfWeek(instant) : startOfDay(instant);
}

// The end is exclusive: it is also the start of the following period.
Instant ReportCalendar::periodEnd(ReportPeriod period, Instant periodStart) const {
    return addingDays(periodStart, period == ReportPeriod::week ? 7 : 1);
}

// Any instant of the day will do as input, because only its local date is used.
Instant ReportCalendar::addingDays(Instant dayStart, int days) const {
    return startOfDate(localDate(dayStart).addDays(days));
}

bool ReportCalendar::isSameDay(Instant a, Instant b) const {
    return localDate(a) == localDate(b);
}

// Comparing week starts also works across New Year, where week or year numbers alone could
// mislead.
bool ReportCalendar::isSameWeek(Instant a, Instant b) const {
    return startOfWeek(a) == startOfWeek(b);
}

QString ReportCalendar::shortWeekday(Instant instant) const {
    return locale_.dayName(localDate(instant).dayOfWeek(), QLocale::ShortFormat);
}

QString ReportCalendar::dayMonth(Instant instant) const {
    return locale_.toString(localDate(instant), dayMonthFormat(locale_, false));
}

QString ReportCalendar::weekdayDayMonth(Instant instant) const {
    return locale_.toString(localDate(instant), dayMonthFormat(locale_, true));
}
