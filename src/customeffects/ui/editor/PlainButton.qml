import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui

// A borderless button: a symbol and a label that a light fill marks on hover and press.
T.Button {
    id: control

    property string symbol: ""
    property color labelColor: Theme.label

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font: Theme.body
    padding: 4
    leftPadding: 6
    rightPadding: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Row {
        spacing: 4

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.symbol !== ""
            name: control.symbol
            pointSize: control.font.pixelSize
            color: control.labelColor
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.text !== ""
            text: control.text
            font: control.font
            color: control.labelColor
        }
    }

    background: Rectangle {
        radius: 5
        color: control.down ? Theme.tertiaryFill : control.hovered ? Theme.quaternaryFill : "transparent"
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.focusRing
    }
}
