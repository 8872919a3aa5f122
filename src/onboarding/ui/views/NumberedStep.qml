import QtQuick
import Wendrel.Ui

// One step of a numbered instruction: the number in a small blue circle, then the text (with <b> for
// bold), the two on the first line's baseline.
Item {
    id: step

    property int number: 1
    property string text: ""

    implicitWidth: 26 + label.implicitWidth
    implicitHeight: Math.max(label.y + label.implicitHeight, circle.y + circle.height)

    Rectangle {
        id: circle

        width: 18
        height: 18
        radius: 9
        color: Theme.blue
        y: label.y + label.baselineOffset - digits.y - digits.baselineOffset

        PlainText {
            id: digits

            anchors.centerIn: parent
            text: step.number
            font: Theme.font(Theme.caption.pixelSize, Font.Bold)
            color: "white"
        }
    }
    Text {
        id: label

        x: 26
        y: Math.max(0, digits.y + digits.baselineOffset - baselineOffset)
        width: step.width - x
        text: step.text
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        font: Theme.callout
        color: Theme.label
    }
}
