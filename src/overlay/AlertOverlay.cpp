#include "overlay/AlertOverlay.h"

#include "common/Clock.h"
#include "common/Colors.h"
#include "common/TimerSource.h"

AlertOverlay::AlertOverlay(const Clock& clock, TimerSource& timers)
    : clock_(clock)
    , timers_(timers) {}

AlertOverlay::~AlertOverlay() = default;

void AlertOverlay::preview(const EffectChoice& choice, FailureHandler onCustomFailure,
                           std::function<void()> then) {
    previewTimer_.reset();
    hide();
    const Instant target = clock_.now() + previewWarningSeconds;
    show(choice, SystemColors::orange(), false, target, previewWarningSeconds, 1.0, onCustomFailure);
    previewTimer_ = timers_.after(previewWarningSeconds, [this, choice, onCustomFailure, target, then] {
        show(choice, SystemColors::red(), true, target, previewWarningSeconds, 1.0, onCustomFailure);
        // Replacing the timer destroys the closure that runs now; what the next step needs is copied first.
        auto finish = [this, then] {
            hide();
            previewTimer_.reset();
            then();
        };
        previewTimer_ = timers_.after(previewCriticalSeconds, std::move(finish));
    });
}
