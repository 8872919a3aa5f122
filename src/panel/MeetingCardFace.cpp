#include "panel/MeetingCardFace.h"

QColor MeetingCardFace::inPersonColor() {
    return QColor::fromRgbF(0.55f, 0.45f, 0.35f);
}

MeetingCardFace MeetingCardFace::of(const Meeting& meeting) {
    if (!meeting.joinLink) {
        return MeetingCardFace{QString::fromLatin1(inPersonSymbol), inPersonColor(), true, QString(),
                               QColor()};
    }
    const JoinLink::Service service = meeting.joinLink->service();
    const QColor color = JoinLink::serviceColor(service);
    return MeetingCardFace{JoinLink::serviceSymbol(service), color, false, meeting.joinLink->title(), color};
}

bool MeetingCardFace::showsJoin(const Meeting& meeting, bool hasJoinAction) {
    return hasJoinAction && meeting.isOnline();
}
