import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui
import Wendrel.Panel

// A button that looks like a link: an optional symbol and the text in the accent colour.
T.AbstractButton {
    id: link

    property string symbol: ""
    property string toolTip: ""

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font: Theme.caption
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.Link
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Item {}

    Row {
        id: row

        spacing: 4
        opacity: link.enabled ? 1 : 0.45

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: link.symbol !== ""
            name: link.symbol
            pointSize: link.font.pixelSize
            color: Theme.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: link.text
            font.family: link.font.family
            font.pixelSize: link.font.pixelSize
            font.underline: link.hovered || link.visualFocus
            color: Theme.accent
        }
    }

    PanelToolTip {
        text: link.toolTip
        shown: link.hovered
    }
}
