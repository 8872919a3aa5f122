import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import Wendrel.Ui

// A round, borderless arrow to a neighbouring period; dimmed and inert when there is none.
T.AbstractButton {
    id: arrow

    property string symbol
    // Milliseconds since 1970 of the period to go to, or -1 for none.
    property double target: -1
    property string help

    signal navigate(double target)

    readonly property bool hasTarget: target >= 0
    readonly property color secondaryColor: Theme.secondaryLabel

    implicitWidth: 24
    implicitHeight: 24
    enabled: hasTarget
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.name: help
    Controls.ToolTip.text: help
    Controls.ToolTip.visible: hovered
    Controls.ToolTip.delay: 600
    onClicked: navigate(target)

    background: Rectangle {
        radius: width / 2
        color: Qt.rgba(arrow.secondaryColor.r, arrow.secondaryColor.g, arrow.secondaryColor.b,
                       arrow.secondaryColor.a * (arrow.hovered && arrow.hasTarget ? 0.2 : 0.08))
    }
    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            name: arrow.symbol
            pointSize: 11
            color: arrow.hasTarget ? Theme.label
                                   : Qt.rgba(arrow.secondaryColor.r, arrow.secondaryColor.g,
                                             arrow.secondaryColor.b, arrow.secondaryColor.a * 0.4)
        }
    }
}
