#pragma once

#include "common/Instant.h"
#include "customeffects/EffectChoice.h"

#include <QColor>
#include <functional>
#include <memory>

class Clock;
class Timer;
class TimerSource;

// What puts an alert effect on the screens: shows a built-in or custom effect, hides it, and runs the
// seven-second rehearsal of an alert that settings and the effects editor offer. The windows are the
// subclass's; the rehearsal's timeline is the same for every kind of overlay and lives here.
class AlertOverlay {
public:
    using FailureHandler = std::function<void(const QString& message)>;

    static constexpr double previewWarningSeconds = 4.0;
    static constexpr double previewCriticalSeconds = 3.0;

    AlertOverlay(const Clock& clock, TimerSource& timers);
    virtual ~AlertOverlay();
    AlertOverlay(const AlertOverlay&) = delete;
    AlertOverlay& operator=(const AlertOverlay&) = delete;

    // Puts the effect on screen, or updates a custom effect already showing. `target` is the instant the
    // countdown runs to, `lead` its length in seconds.
    virtual void show(const EffectChoice& choice, const QColor& color, bool critical, Instant target,
                      double lead, double intensity = 1.0, FailureHandler onCustomFailure = {}) = 0;
    // Removes the effect from every screen; a running preview goes on with its next step.
    virtual void hide() = 0;

    // Four seconds of the warning stage counting down to a target four seconds ahead, then three of the
    // critical stage, then hides and calls `then`. A new preview abandons the old one, whose `then` never
    // runs.
    void preview(const EffectChoice& choice, FailureHandler onCustomFailure, std::function<void()> then);
    bool isPreviewing() const { return previewTimer_ != nullptr; }

private:
    const Clock& clock_;
    TimerSource& timers_;
    std::unique_ptr<Timer> previewTimer_;
};
