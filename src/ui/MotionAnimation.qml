import QtQuick
import Wendrel.Ui

// A number animation with one of the panel's motions: `Behavior on height { MotionAnimation {} }`.
NumberAnimation {
    property motionCurve curve: PanelMotion.slide

    easing: curve.easing
    duration: curve.duration
}
