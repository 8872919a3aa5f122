#pragma once

#include "calendar/AlertLevel.h"
#include "calendar/Meeting.h"

#include <optional>

// Which alert applies now and to which meeting; the meeting is absent exactly when the level is none.
struct AlertDecision {
    AlertLevel level = AlertLevel::none;
    std::optional<Meeting> meeting;

    bool operator==(const AlertDecision&) const = default;
};
