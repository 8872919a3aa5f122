#pragma once

#include "calendar/AlertLevel.h"
#include "calendar/CalendarMonitor.h"
#include "calendar/Meeting.h"
#include "common/Instant.h"

#include <QList>
#include <QString>
#include <optional>

// The alert's snooze button and its menu: which items the menu offers for a meeting and level, and the
// instant each choice snoozes until. Clicking the button itself snoozes for the monitor's snooze
// duration from the click.
class SnoozeMenu {
public:
    enum class Item { untilOneMinuteBefore, fiveMinutes, tenMinutes };

    static constexpr double buttonSnooze = CalendarMonitor::snoozeDuration;
    // "Until 1 min before start" is offered only while the start is strictly further than this.
    static constexpr double untilStartThreshold = 70;
    static constexpr double beforeStart = 60;
    static constexpr double shortSnooze = 300;
    static constexpr double longSnooze = 600;

    // "Snooze 2 min".
    static QString label();
    static QString title(Item item);
    // "untilOneMinuteBefore", "fiveMinutes", "tenMinutes": how QML names an item.
    static QString id(Item item);
    static std::optional<Item> fromId(const QString& id);

    // The menu's items, in order, for the meeting and level as the panel is drawn at `now`.
    static QList<Item> items(const Meeting& meeting, AlertLevel level, Instant now);
    // The instant the button snoozes until, clicked at `clickedAt`.
    static Instant buttonUntil(Instant clickedAt);
    // The instant an item snoozes until, chosen at `chosenAt`.
    static Instant until(Item item, const Meeting& meeting, Instant chosenAt);
};
