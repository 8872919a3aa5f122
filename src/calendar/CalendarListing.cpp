#include "calendar/CalendarListing.h"

QString CalendarListing::originName(Origin origin) {
    switch (origin) {
    case Origin::desktop:
        return QStringLiteral("desktop");
    case Origin::file:
        return QStringLiteral("file");
    case Origin::link:
        return QStringLiteral("link");
    case Origin::thunderbird:
        return QStringLiteral("thunderbird");
    }
    return {};
}

QString CalendarListing::stateName(State state) {
    switch (state) {
    case State::opening:
        return QStringLiteral("opening");
    case State::open:
        return QStringLiteral("open");
    case State::failed:
        return QStringLiteral("failed");
    case State::notIncluded:
        return QStringLiteral("not included");
    case State::switchedOff:
        return QStringLiteral("switched off");
    }
    return {};
}
