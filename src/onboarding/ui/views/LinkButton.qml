import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui

// A button that looks like a link: accent-coloured text, underlined while the pointer is over it.
T.Button {
    id: control

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font: Theme.callout
    padding: 2
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        text: control.text
        font.family: control.font.family
        font.pixelSize: control.font.pixelSize
        font.underline: control.hovered || control.visualFocus
        color: control.down ? Qt.darker(Theme.accent, 1.2) : Theme.accent
    }
    background: null
}
