#pragma once

#include <QString>

// Where the runtime records why an effect last failed, and forgets it when the effect starts cleanly.
// The editor reads these messages back.
class CustomEffectErrorLog {
public:
    virtual ~CustomEffectErrorLog() = default;
    virtual void setLastError(const QString& effectID, const QString& message) = 0;
    virtual void clearLastError(const QString& effectID) = 0;
};
