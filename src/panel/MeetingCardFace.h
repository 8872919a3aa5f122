#pragma once

#include "calendar/Meeting.h"

#include <QColor>
#include <QString>

// How a meeting card shows its meeting: the icon tile (the service's symbol and colour, or the walking
// figure on brown-grey in person), the "IN PERSON" tag, and the join button's tint and tooltip.
struct MeetingCardFace {
    QString tileSymbol;
    QColor tileColor;
    bool inPerson = false;
    QString joinTitle; // the link's title; empty without a link
    QColor joinTint;

    static constexpr const char* inPersonSymbol = "figure.walk";
    static QColor inPersonColor();

    static MeetingCardFace of(const Meeting& meeting);
    // A card shows "Join" only when it has a join action and its meeting a link: the idle list's cards
    // have one, the alert's card has none.
    static bool showsJoin(const Meeting& meeting, bool hasJoinAction);

    bool operator==(const MeetingCardFace&) const = default;
};
