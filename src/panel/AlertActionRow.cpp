#include "panel/AlertActionRow.h"

#include "common/Colors.h"

AlertActionRow AlertActionRow::forMeeting(const Meeting& meeting) {
    if (!meeting.joinLink) {
        return AlertActionRow{QStringLiteral("Discard"), QStringLiteral("I joined"), SystemColors::green(),
                              false};
    }
    return AlertActionRow{QStringLiteral("Not joining"), meeting.joinLink->title(),
                          JoinLink::serviceColor(meeting.joinLink->service()), true};
}
