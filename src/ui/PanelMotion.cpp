#include "ui/PanelMotion.h"

#include <QPointF>

MotionCurve PanelMotion::slide() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0.9), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return MotionCurve{curve, resizeDuration};
}

MotionCurve PanelMotion::expand() {
    return slide();
}

MotionCurve PanelMotion::fade() {
    // The standard ease-in-out timing curve.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return MotionCurve{curve, 220};
}
