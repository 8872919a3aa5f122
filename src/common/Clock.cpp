#include "common/Clock.h"

Instant SystemClock::now() const {
    return Instant::fromDateTime(QDateTime::currentDateTimeUtc());
}
