#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// An animation preset: its easing curve and its duration in milliseconds.
struct MotionCurve {
    Q_GADGET
    QML_VALUE_TYPE(motionCurve)
    Q_PROPERTY(QEasingCurve easing MEMBER easing)
    Q_PROPERTY(int duration MEMBER duration)
public:
    QEasingCurve easing;
    int duration = 0;

    bool operator==(const MotionCurve&) const = default;
};
