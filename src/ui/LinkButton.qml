import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui

// A button that looks like a link: an optional symbol and the text in the accent colour, underlined
// while the pointer is over it or it has the keyboard focus.
T.AbstractButton {
    id: link

    property string symbol: ""

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font: Theme.callout
    padding: 2
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Link
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Row {
        spacing: 4
        opacity: link.enabled ? 1 : 0.45

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: link.symbol !== ""
            name: link.symbol
            pointSize: link.font.pixelSize
            color: label.color
        }
        PlainText {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            text: link.text
            font.family: link.font.family
            font.pixelSize: link.font.pixelSize
            font.underline: link.hovered || link.visualFocus
            color: link.down ? Qt.darker(Theme.accent, 1.2) : Theme.accent
        }
    }
    background: null
}
