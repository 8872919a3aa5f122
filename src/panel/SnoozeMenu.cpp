#include "panel/SnoozeMenu.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<SnoozeMenu::Item, const char*>, 3> itemIds{{
    {SnoozeMenu::Item::untilOneMinuteBefore, "untilOneMinuteBefore"},
    {SnoozeMenu::Item::fiveMinutes, "fiveMinutes"},
    {SnoozeMenu::Item::tenMinutes, "tenMinutes"},
}};

} // namespace

QString SnoozeMenu::label() {
    return QStringLiteral("Snooze 2 min");
}

QString SnoozeMenu::title(Item item) {
    switch (item) {
    case Item::untilOneMinuteBefore:
        return QStringLiteral("Until 1 min before start");
    case Item::fiveMinutes:
        return QStringLiteral("5 min");
    case Item::tenMinutes:
        return QStringLiteral("10 min, I'll be late");
    }
    return {};
}

QString SnoozeMenu::id(Item item) {
    for (const auto& [candidate, name] : itemIds) {
        if (candidate == item) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

std::optional<SnoozeMenu::Item> SnoozeMenu::fromId(const QString& id) {
    for (const auto& [item, name] : itemIds) {
        if (id == QLatin1String(name)) {
            return item;
        }
    }
    return std::nullopt;
}

QList<SnoozeMenu::Item> SnoozeMenu::items(const Meeting& meeting, AlertLevel level, Instant now) {
    QList<Item> items;
    if (level == AlertLevel::warning && meeting.start - now > untilStartThreshold) {
        items << Item::untilOneMinuteBefore;
    }
    items << Item::fiveMinutes;
    if (level == AlertLevel::critical) {
        items << Item::tenMinutes;
    }
    return items;
}

Instant SnoozeMenu::buttonUntil(Instant clickedAt) {
    return clickedAt + buttonSnooze;
}

Instant SnoozeMenu::until(Item item, const Meeting& meeting, Instant chosenAt) {
    switch (item) {
    case Item::untilOneMinuteBefore:
        return meeting.start - beforeStart;
    case Item::fiveMinutes:
        return chosenAt + shortSnooze;
    case Item::tenMinutes:
        return chosenAt + longSnooze;
    }
    return chosenAt + buttonSnooze;
}
