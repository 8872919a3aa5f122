import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui

// The one button style of the panel, the report card and the editor: a translucent rounded button or,
// when prominent, one filled with its tint (the accent colour when it has none). Only prominent buttons
// take the tint. With keyboard focus it shows a focus ring, and Return or Space presses it.
T.Button {
    id: control

    property bool prominent: false
    // Transparent means no tint.
    property color tint: "transparent"
    // A symbol name shown before the text, or nothing.
    property string symbol: ""

    readonly property color prominentColor: tint.a > 0 ? tint : Theme.accent
    readonly property color fillColor: {
        if (prominent)
            return down ? Qt.darker(prominentColor, 1.2) : hovered ? Qt.lighter(prominentColor, 1.1)
                                                                   : prominentColor;
        if (Theme.dark)
            return down ? Qt.rgba(1, 1, 1, 0.26) : hovered ? Qt.rgba(1, 1, 1, 0.18) : Qt.rgba(1, 1, 1, 0.11);
        return down ? Qt.rgba(0, 0, 0, 0.12) : hovered ? Qt.rgba(1, 1, 1, 0.95) : Qt.rgba(1, 1, 1, 0.65);
    }
    readonly property color labelColor: prominent ? "white" : Theme.label

    function pressFromKeyboard(event) {
        event.accepted = true;
        if (!event.isAutoRepeat)
            control.clicked();
    }

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font: Theme.body
    spacing: 5
    topPadding: 5
    bottomPadding: 5
    leftPadding: text === "" ? 7 : 12
    rightPadding: text === "" ? 7 : 12
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    opacity: enabled ? 1 : 0.45

    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: event => pressFromKeyboard(event)
    Keys.onEnterPressed: event => pressFromKeyboard(event)

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row

            anchors.centerIn: parent
            spacing: control.spacing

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
    }

    background: Item {
        implicitWidth: 28
        implicitHeight: 24

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: control.fillColor
            border.width: 1
            border.color: control.prominent ? Qt.rgba(1, 1, 1, 0.2)
                                            : Theme.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.1)
        }
        // The glass sheen: light falling on the upper half.
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: Qt.rgba(1, 1, 1, control.prominent ? 0.22 : Theme.dark ? 0.08 : 0.4)
                }
                GradientStop {
                    position: 0.55
                    color: Qt.rgba(1, 1, 1, 0)
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 3
            border.color: Theme.focusRing
            visible: control.visualFocus
        }
    }
}
