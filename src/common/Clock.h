#pragma once

#include "common/Instant.h"

// Where "now" comes from. Domain code asks a Clock and never the system directly.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
};

class SystemClock final : public Clock {
public:
    Instant now() const override;
};
