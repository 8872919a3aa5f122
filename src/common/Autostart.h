#pragma once

#include <QString>
#include <functional>

// The system's registration of the program to start when the user logs in ("Start with computer").
// The registration lives in the system, not in the settings: it is read back from there every time.
class Autostart {
public:
    // The system's error text; empty when the change was made.
    using Completion = std::function<void(const QString& error)>;

    virtual ~Autostart() = default;

    // Whether the program is registered and the registration is not switched off.
    virtual bool isEnabled() const = 0;
    // Registers or unregisters the program; `done` is called once, possibly later, with the outcome.
    virtual void setEnabled(bool enabled, Completion done) = 0;
};
