#pragma once

#include "common/Clock.h"

// A clock that stands still until the test moves it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(Instant now = Instant::fromSecondsSince1970(1765879200.0))
        : now_(now) {}

    Instant now() const override { return now_; }
    void set(Instant now) { now_ = now; }
    void advance(double seconds) { now_ = now_ + seconds; }

private:
    Instant now_;
};
