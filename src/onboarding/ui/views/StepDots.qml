import QtQuick
import Wendrel.Ui

// Which of the two steps is on screen: the current one a long capsule in the accent colour, the other
// a dot.
Row {
    id: dots

    property int current: 0

    spacing: 6

    Repeater {
        model: 2

        Rectangle {
            required property int index
            readonly property bool isCurrent: index === dots.current

            objectName: "stepDot" + index
            height: 6
            radius: 3
            width: isCurrent ? 18 : 6
            color: isCurrent ? Theme.accent : Qt.rgba(Theme.secondaryLabel.r, Theme.secondaryLabel.g,
                                                      Theme.secondaryLabel.b, 0.3)

            Behavior on width {
                NumberAnimation {
                    duration: 250
                    easing.type: Easing.InOutQuad
                }
            }
            Behavior on color {
                ColorAnimation {
                    duration: 250
                    easing.type: Easing.InOutQuad
                }
            }
        }
    }
}
