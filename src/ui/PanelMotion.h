#pragma once

#include "ui/MotionCurve.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The named motions shared by the panel window and its content, so that the window's resize and the
// content's own animations move in step. In QML: `PanelMotion.slide.easing`, `PanelMotion.slide.duration`,
// and the edges of the push and pop transitions for EdgeTransition.
class PanelMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(MotionCurve slide READ slide CONSTANT)
    Q_PROPERTY(MotionCurve expand READ expand CONSTANT)
    Q_PROPERTY(MotionCurve fade READ fade CONSTANT)
    Q_PROPERTY(Qt::Edge push READ push CONSTANT)
    Q_PROPERTY(Qt::Edge pop READ pop CONSTANT)
public:
    // The window's resize takes as long as a slide.
    static constexpr int resizeDuration = 320;

    using QObject::QObject;

    // Quick to start, settling gently: a cubic curve through (0.2, 0.9) and (0.25, 1.0).
    static MotionCurve slide();
    // The same curve and duration as slide, for content that grows or shrinks.
    static MotionCurve expand();
    // Ease-in-out over 0.22 s, for content that changes in place.
    static MotionCurve fade();
    // A pushed view comes in from, and leaves to, the trailing edge; a popped one the leading edge.
    static Qt::Edge push() { return Qt::RightEdge; }
    static Qt::Edge pop() { return Qt::LeftEdge; }
};
