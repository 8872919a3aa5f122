import QtQuick
import Wendrel.Ui

// A view that comes in from one edge while it fades in, or leaves to it while it fades out: the push
// (trailing edge) and pop (leading edge) transitions of the panel's content.
//   StackView {
//       replaceEnter: EdgeTransition { edge: PanelMotion.push; entering: true; distance: stack.width }
//       replaceExit: EdgeTransition { edge: PanelMotion.push; entering: false; distance: stack.width }
//   }
Transition {
    id: transition

    property int edge: PanelMotion.push
    property bool entering: true
    // How far the view travels, usually the width of the view that holds it.
    property real distance: 0
    property motionCurve curve: PanelMotion.slide

    readonly property real offset: (edge === Qt.LeftEdge ? -1 : 1) * distance

    ParallelAnimation {
        NumberAnimation {
            property: "x"
            from: transition.entering ? transition.offset : 0
            to: transition.entering ? 0 : transition.offset
            easing: transition.curve.easing
            duration: transition.curve.duration
        }
        NumberAnimation {
            property: "opacity"
            from: transition.entering ? 0 : 1
            to: transition.entering ? 1 : 0
            easing: transition.curve.easing
            duration: transition.curve.duration
        }
    }
}
