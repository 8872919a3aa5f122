#pragma once

#include "common/Instant.h"

#include <QString>
#include <QStringView>
#include <optional>

// The date-time form of the punctuality log: ISO 8601 internet date-time in UTC, whole seconds,
// "2025-03-04T09:30:00Z". Written by hand rather than through QDateTime because a log of tens of
// thousands of rows is read and written in one go.
namespace IsoDateTime {

// The second in which the instant falls, in UTC: "2025-03-04T09:30:00Z".
QString format(Instant instant);

// Whether parse() reads back what format() writes for the instant: UTC years 0000 to 9999.
bool isWritable(Instant instant);

// Reads "YYYY-MM-DDTHH:MM:SS", optionally followed by a fraction of a second, then "Z" or a numeric
// offset ("+01:00", "+0100", "-05"). Anything else, the empty text and a date-time without a zone
// included, gives nothing.
std::optional<Instant> parse(QStringView text);

} // namespace IsoDateTime
