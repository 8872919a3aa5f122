#include "calendar/Meeting.h"

#include <array>
#include <charconv>

QString Meeting::formatSeconds(double seconds) {
    std::array<char, 64> buffer{};
    // std::to_chars without a precision gives the shortest text that round-trips; fixed keeps it out of
    // exponent notation.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('n')) &&
        !text.contains(QLatin1Char('i'))) {
        text += QLatin1String(".0");
    }
    return text;
}

QString Meeting::makeKey(const QString& eventIdentifier, Instant start) {
    return eventIdentifier + QLatin1Char('|') + formatSeconds(start.secondsSince1970());
}
