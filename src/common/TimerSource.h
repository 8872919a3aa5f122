#pragma once

#include <functional>
#include <memory>

// A scheduled action. Destroying the handle cancels it, so an owner that keeps its timers as members
// never hears from them once it is gone.
class Timer {
public:
    virtual ~Timer() = default;
};

// Where timers come from: the event loop in the running program, a simulated clock in tests and in
// `wendrel simulate`, so that the same code runs a day in a second.
class TimerSource {
public:
    virtual ~TimerSource() = default;
    // Runs `action` once, `seconds` from now.
    virtual std::unique_ptr<Timer> after(double seconds, std::function<void()> action) = 0;
    // Runs `action` every `seconds`, the first time `seconds` from now.
    virtual std::unique_ptr<Timer> every(double seconds, std::function<void()> action) = 0;
};

// Timers of the Qt event loop on the calling thread.
class EventLoopTimers final : public TimerSource {
public:
    std::unique_ptr<Timer> after(double seconds, std::function<void()> action) override;
    std::unique_ptr<Timer> every(double seconds, std::function<void()> action) override;
};
