#pragma once

#include "calendar/CalendarEvent.h"

#include <QList>
#include <QStringList>

// Guesses the user's own addresses from their calendar: the user attends their meetings, so their
// address is the one found among the attendees most often. Addresses a store marks as the current
// user's come first.
namespace UserAddressGuess {

// At most this many addresses are suggested.
inline constexpr int maximumSuggestions = 3;

// The addresses ("me@example.com", without "mailto:", lower case) found most often, when found in at
// least two events; ties are all kept, in order of first appearance.
QStringList suggest(const QList<CalendarEvent>& events);

} // namespace UserAddressGuess
