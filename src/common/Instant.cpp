#include "common/Instant.h"

#include <cmath>

Instant Instant::fromDateTime(const QDateTime& dateTime) {
    return Instant(static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

std::optional<Instant> Instant::parseIso(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        parsed = QDateTime::fromString(trimmed, Qt::ISODate);
    }
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return fromDateTime(parsed);
}

QDateTime Instant::toDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(seconds_ * 1000.0)), Qt::UTC);
}

QString Instant::toIsoUtc() const {
    const auto whole = static_cast<qint64>(std::floor(seconds_));
    return QDateTime::fromSecsSinceEpoch(whole, Qt::UTC).toString(Qt::ISODate);
}

QString Instant::toIsoUtcMilliseconds() const {
    return toDateTime().toString(Qt::ISODateWithMs);
}
