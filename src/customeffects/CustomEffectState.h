#pragma once

#include "common/Instant.h"

#include <QColor>
#include <QString>

// The alert state handed to a running effect page: the stage, the instant the countdown runs to, the
// countdown's length in seconds, the alert colour and a strength factor.
struct CustomEffectState {
    bool critical = false;
    Instant target;
    double lead = 0.0;
    QColor color;
    double intensity = 1.0;

    // One JSON object without spaces, members in a fixed order, for example
    // {"critical":true,"target":1700000000900,"lead":120.0,"intensity":1.0,"color":{"r":255,"g":0,"b":0}}
    QString json() const;

    bool operator==(const CustomEffectState&) const = default;
};
