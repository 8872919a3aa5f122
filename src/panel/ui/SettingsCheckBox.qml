import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui
import Wendrel.Panel

// A checkbox of the settings section: a rounded box, ticked on the accent colour, and its label, which
// wraps. Space toggles it from the keyboard.
T.CheckBox {
    id: box

    // Shown when the pointer rests on the checkbox.
    property string toolTip: ""

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font: Theme.body
    spacing: 7
    padding: 0
    implicitWidth: implicitIndicatorWidth + spacing + implicitContentWidth
    implicitHeight: Math.max(implicitIndicatorHeight, implicitContentHeight)
    Accessible.name: text
    Accessible.description: toolTip

    indicator: Rectangle {
        x: box.leftPadding
        y: Math.min(box.topPadding + 1, (box.height - height) / 2)
        implicitWidth: 15
        implicitHeight: 15
        radius: 4
        color: box.checked ? Theme.accent : Theme.textBackground
        border.width: box.checked ? 0 : 1
        border.color: box.hovered ? Theme.secondaryLabel : Theme.tertiaryLabel

        Symbol {
            anchors.centerIn: parent
            visible: box.checked
            name: "checkmark"
            pointSize: 10
            color: "white"
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: 6
            color: "transparent"
            border.width: 2
            border.color: Theme.focusRing
            visible: box.visualFocus
        }
    }

    contentItem: PlainText {
        leftPadding: box.indicator.width + box.spacing
        text: box.text
        font: box.font
        color: Theme.label
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }

    PanelToolTip {
        text: box.toolTip
        shown: box.hovered
    }
}
