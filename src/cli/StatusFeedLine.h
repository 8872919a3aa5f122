#pragma once

#include "calendar/AlertLevel.h"

#include <QString>

class CalendarMonitor;
class Instant;

// What `wendrel status --follow` says at one moment, for a status bar: the tray icon's countdown, the
// alert level and the meeting it is about, written the way each bar reads a line.
struct StatusFeedLine {
    enum class Format { text, waybar, i3blocks };

    // The countdown next to the tray icon without its leading space ("42s", "2m"), or the meeting's
    // title during a critical alert, when the tray icon shows no countdown; empty for nothing to show.
    QString text;
    // The meeting alerted about, or else the next one, with its times: "Next: Team sync, 10:30–11:00 (Zoom)".
    QString tooltip;
    AlertLevel level = AlertLevel::none;

    static StatusFeedLine at(CalendarMonitor& monitor, Instant now);

    // One line without its newline. waybar: {"text","tooltip","class","alt"}, the class and alt being the
    // level's name; i3blocks: {"full_text","short_text","color","urgent"}, without a colour at rest so
    // that the bar's own applies; text: the text alone.
    QString formatted(Format format) const;

    bool operator==(const StatusFeedLine&) const = default;
};
