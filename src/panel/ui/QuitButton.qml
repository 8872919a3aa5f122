import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui
import Wendrel.Panel

// The idle view's quit button: a small cross in a circle that turns red under the pointer.
T.AbstractButton {
    id: quit

    function pressFromKeyboard(event) {
        event.accepted = true;
        if (!event.isAutoRepeat)
            quit.clicked();
    }

    text: qsTr("Quit Wendrel")
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: 18
    implicitHeight: 18
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: event => pressFromKeyboard(event)
    Keys.onEnterPressed: event => pressFromKeyboard(event)

    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            name: "xmark"
            pointSize: 9
            color: quit.hovered ? "white" : Theme.secondaryLabel

            Behavior on color {
                ColorAnimation {
                    duration: 120
                    easing.type: Easing.OutQuad
                }
            }
        }
    }

    background: Rectangle {
        radius: width / 2
        color: quit.hovered ? Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.85)
                            : Qt.rgba(Theme.secondaryLabel.r, Theme.secondaryLabel.g, Theme.secondaryLabel.b,
                                      Theme.secondaryLabel.a * 0.12)
        border.width: quit.visualFocus ? 2 : 0
        border.color: Theme.focusRing

        Behavior on color {
            ColorAnimation {
                duration: 120
                easing.type: Easing.OutQuad
            }
        }
    }

    PanelToolTip {
        text: quit.text
        shown: quit.hovered
    }
}
