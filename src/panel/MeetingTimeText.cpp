#include "panel/MeetingTimeText.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

QString count(qint64 value, const char* unit) {
    return QStringLiteral("%1 %2").arg(value).arg(QLatin1String(unit));
}

QString days(qint64 value) {
    return value == 1 ? QStringLiteral("1 day") : count(value, "days");
}

// The span in its two largest units, the smaller left out when it is zero.
QString span(qint64 seconds) {
    const qint64 minute = 60;
    const qint64 hour = 60 * minute;
    const qint64 day = 24 * hour;
    QString larger;
    QString smaller;
    if (seconds >= day) {
        larger = days(seconds / day);
        smaller = seconds % day / hour ? count(seconds % day / hour, "hr") : QString();
    } else if (seconds >= hour) {
        larger = count(seconds / hour, "hr");
        smaller = seconds % hour / minute ? count(seconds % hour / minute, "min") : QString();
    } else if (seconds >= minute) {
        larger = count(seconds / minute, "min");
        smaller = seconds % minute ? count(seconds % minute, "sec") : QString();
    } else {
        larger = count(seconds, "sec");
    }
    return smaller.isEmpty() ? larger : larger + QStringLiteral(", ") + smaller;
}

} // namespace

QString MeetingTimeText::timeOfDay(Instant start, const QLocale& locale) {
    // The short format of some locales (C among them) shows seconds, which a meeting's start never needs.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(seconds);
    return locale.toString(start.toDateTime().toLocalTime().time(), format);
}

QString MeetingTimeText::relative(Instant start, Instant now) {
    const double difference = start - now;
    const auto seconds = static_cast<qint64>(std::floor(std::abs(difference)));
    if (seconds < 1) {
        return QStringLiteral("now");
    }
    return difference > 0 ? QStringLiteral("in ") + span(seconds) : span(seconds) + QStringLiteral(" ago");
}
