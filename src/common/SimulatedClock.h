#pragma once

#include "common/Clock.h"
#include "common/TimerSource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

// A clock and timer source whose time moves only when told. Timers fire at their own instants, in order
// of time and, at the same instant, in the order they were scheduled; `now()` inside an action is the
// action's instant.
class SimulatedClock final : public Clock, public TimerSource {
public:
    explicit SimulatedClock(Instant start)
        : now_(start) {}

    Instant now() const override { return now_; }
    std::unique_ptr<Timer> after(double seconds, std::function<void()> action) override;
    std::unique_ptr<Timer> every(double seconds, std::function<void()> action) override;

    // Fires every timer due at or before `until` (including those scheduled by the actions themselves),
    // then leaves the clock at `until`. Never moves backwards.
    void advanceTo(Instant until);
    // When the next timer is due; distantFuture when none is pending.
    Instant nextDue() const;

private:
    struct Entry;
    class Handle;
    using Key = std::pair<Instant, std::uint64_t>;

    std::unique_ptr<Timer> schedule(double seconds, double interval, std::function<void()> action);
    void enqueue(const std::shared_ptr<Entry>& entry, Instant due);

    Instant now_;
    std::uint64_t nextSequence_ = 0;
    std::map<Key, std::shared_ptr<Entry>> pending_;
};
