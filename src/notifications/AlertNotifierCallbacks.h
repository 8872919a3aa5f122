#pragma once

#include <functional>

// What the notification's actions ask of the controller, which knows the meeting the alert is for.
struct AlertNotifierCallbacks {
    std::function<void()> onJoin;
    // The panel's snooze button: SnoozeMenu::buttonSnooze from when it is picked.
    std::function<void()> onSnooze;
    std::function<void()> onNotJoining;
};
