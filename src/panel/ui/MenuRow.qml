import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui
import Wendrel.Panel

// A row of the idle view that acts when clicked anywhere on it: a tinted symbol tile, the title and a
// chevron, on a faint highlight while the pointer is over it.
T.AbstractButton {
    id: row

    property string symbol: ""
    property color tint: Theme.gray
    property real chevronRotation: 0
    // Shown when the pointer rests on the row.
    property string toolTip: ""

    function pressFromKeyboard(event) {
        event.accepted = true;
        if (!event.isAutoRepeat)
            row.clicked();
    }

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: 6
    rightPadding: 6
    topPadding: 5
    bottomPadding: 5
    font: Theme.body
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: toolTip
    Keys.onReturnPressed: event => pressFromKeyboard(event)
    Keys.onEnterPressed: event => pressFromKeyboard(event)

    contentItem: Item {
        implicitWidth: tile.width + 10 + title.implicitWidth + 10 + chevron.width
        implicitHeight: Math.max(tile.height, title.implicitHeight)

        SoftTile {
            id: tile

            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            radius: 6
            tint: row.tint

            Symbol {
                anchors.centerIn: parent
                name: row.symbol
                pointSize: 11
                color: "white"
            }
        }
        PlainText {
            id: title

            anchors.verticalCenter: parent.verticalCenter
            x: tile.width + 10
            width: Math.max(0, parent.width - x - 10 - chevron.width)
            text: row.text
            font: row.font
            color: Theme.label
            elide: Text.ElideRight
        }
        Symbol {
            id: chevron

            objectName: "chevron"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            name: "chevron.right"
            pointSize: 10
            color: Theme.tertiaryLabel
            rotation: row.chevronRotation

            Behavior on rotation {
                MotionAnimation {
                    curve: PanelMotion.expand
                }
            }
        }
    }

    background: Rectangle {
        radius: 8
        color: Theme.label
        opacity: row.hovered || row.visualFocus ? 0.09 : 0
        border.width: row.visualFocus ? 2 : 0
        border.color: Theme.focusRing

        Behavior on opacity {
            NumberAnimation {
                duration: 120
                easing.type: Easing.OutQuad
            }
        }
    }

    PanelToolTip {
        text: row.toolTip
        shown: row.hovered
    }
}
