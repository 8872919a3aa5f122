#include "calendar/UserAddressGuess.h"

#include <QHash>
#include <QSet>

namespace UserAddressGuess {

namespace {

QString normalised(const QString& address) {
    QString text = address.trimmed().toLower();
    if (text.startsWith(QLatin1String("mailto:"))) {
        text = text.mid(7);
    }
    return text;
}

} // namespace

QStringList suggest(const QList<CalendarEvent>& events) {
    QStringList marked;
    QStringList order;
    QHash<QString, int> counts;
    for (const CalendarEvent& event : events) {
        if (!event.attendees) {
            continue;
        }
        QSet<QString> seen;
        for (const CalendarAttendee& attendee : *event.attendees) {
            const QString address = normalised(attendee.address);
            if (address.isEmpty() || seen.contains(address)) {
                continue;
            }
            seen.insert(address);
            if (attendee.isCurrentUser && !marked.contains(address)) {
                marked.append(address);
            }
            if (!counts.contains(address)) {
                order.append(address);
            }
            ++counts[address];
        }
    }
    int most = 0;
    for (const int count : counts) {
        most = std::max(most, count);
    }
    QStringList result = marked;
    for (const QString& address : order) {
        if (most >= 2 && counts.value(address) == most && !result.contains(address)) {
            result.append(address);
        }
    }
    return result.mid(0, maximumSuggestions);
}

} // namespace UserAddressGuess
