#pragma once

#include "calendar/AlertLevel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// AlertLevel as the panel's views compare it: `panel.level === AlertLevel.WrapUp`. QML reaches only
// enumerators that start with a capital, hence these beside the lower-case ones of the calendar.
namespace QmlAlertLevel {
Q_NAMESPACE
QML_NAMED_ELEMENT(AlertLevel)

enum class Level { None, Warning, Critical, WrapUp };
Q_ENUM_NS(Level)

constexpr Level of(AlertLevel level) {
    switch (level) {
    case AlertLevel::none:
        return Level::None;
    case AlertLevel::warning:
        return Level::Warning;
    case AlertLevel::critical:
        return Level::Critical;
    case AlertLevel::wrapUp:
        return Level::WrapUp;
    }
    return Level::None;
}

} // namespace QmlAlertLevel
