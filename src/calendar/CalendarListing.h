#pragma once

#include <QString>

// One calendar the program can read, as `wendrel calendars` lists it.
struct CalendarListing {
    enum class Origin { desktop, file, link, thunderbird };
    enum class State {
        // Being opened or fetched; its events follow.
        opening,
        // Read, its events are used.
        open,
        // Could not be read; `problem` says why.
        failed,
        // Not read: switched off in the desktop's (or Thunderbird's) calendar settings, not selected there,
        // or left out in Wendrel's settings (setting "excludedDesktopCalendars" or
        // "excludedThunderbirdCalendars").
        notIncluded,
        // Not read: the setting "desktopCalendars" (or "thunderbirdCalendars") is off.
        switchedOff,
    };

    Origin origin = Origin::desktop;
    // The desktop's identifier of the calendar (its source UID), or a Thunderbird calendar's profile
    // folder and registry id ("abcd1234.default-release/0f1e…", "flatpak:abcd1234.default/…" for the
    // Flatpak's and Snap's profiles); empty for files and links.
    QString identifier;
    // The desktop account that holds the calendar ("On This Computer", "ann@example.com"), or the
    // Thunderbird profile ("Thunderbird (default-release)"); empty for files and links.
    QString account;
    // The calendar's name; a file by its path, a link by its host and file name only.
    QString name;
    // "#rrggbb" where the calendar's program gives it a colour (Thunderbird); empty otherwise.
    QString color;
    bool included = false;
    State state = State::opening;
    QString problem;

    bool operator==(const CalendarListing&) const = default;

    static QString originName(Origin origin);
    static QString stateName(State state);
};
