#pragma once

#include <QString>

// What a desktop notification of an alert says and offers.
struct AlertNotice {
    QString title;
    // Plain text; the notifier escapes it for servers that read markup.
    QString body;
    bool critical = false;
    // Whether the notification offers Join (the meeting has a link).
    bool canJoin = false;

    bool operator==(const AlertNotice&) const = default;
};

// The alert as a desktop notification, for desktops where the tray icon and its panel may not show. The
// actions the user picks come back through the AlertNotifierCallbacks given to the implementation.
class AlertNotifier {
public:
    virtual ~AlertNotifier() = default;

    // The first call shows the notification; later calls replace it in place, so a warning that turns
    // critical stays one notification.
    virtual void show(const AlertNotice& notice) = 0;
    // Removes the notification: the alert ended. Nothing happens when none shows.
    virtual void withdraw() = 0;
};
