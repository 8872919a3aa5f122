import QtQuick
import Wendrel.Ui

// Step two, optional: the accessibility interface, with which Wendrel sees that the user has joined.
Item {
    id: step

    required property QtObject model

    Column {
        x: 44
        width: step.width - 88
        topPadding: 18
        spacing: 18

        FlowIllustration {
            anchors.horizontalCenter: parent.horizontalCenter
            tiles: [
                { symbol: "video.fill", label: qsTr("Zoom / Teams"), tint: Theme.indigo },
                { symbol: "light.beacon.max.fill", label: "Wendrel", tint: Theme.orange },
                { symbol: "bell.slash.fill", label: qsTr("Alarm off"), tint: Theme.green }
            ]
        }
        Column {
            width: parent.width
            spacing: 8

            PlainText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Know when you've joined")
                font: Theme.font(Theme.title2.pixelSize, Font.Bold)
                color: Theme.label
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                text: qsTr("With <b>Accessibility</b> access, Wendrel can see your Zoom and Teams windows and "
                           + "turn the alarm off as soon as you're in the right meeting. Meeting apps that "
                           + "were open before need a restart to be seen.")
                font: Theme.body
                color: Theme.secondaryLabel
            }
        }
        Rectangle {
            width: parent.width
            height: note.implicitHeight + 28
            radius: 10
            color: Qt.rgba(Theme.secondaryLabel.r, Theme.secondaryLabel.g, Theme.secondaryLabel.b, 0.08)

            Row {
                id: note

                x: 14
                y: 14
                width: parent.width - 28
                spacing: 8

                Symbol {
                    id: hand

                    name: "hand.raised.fill"
                    pointSize: Theme.callout.pixelSize + 2
                    color: Theme.secondaryLabel
                }
                PlainText {
                    width: note.width - hand.width - note.spacing
                    wrapMode: Text.Wrap
                    text: qsTr("You can skip this. Alarms still work, but Wendrel can't reliably tell whether "
                               + "you joined, so you'll dismiss them yourself.")
                    font: Theme.callout
                    color: Theme.secondaryLabel
                }
            }
        }
        Column {
            objectName: "accessibilityOn"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            visible: step.model.accessibilityTrusted

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark.circle.fill"
                    pointSize: Theme.headline.pixelSize + 2
                    color: Theme.green
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Accessibility is on")
                    font: Theme.headline
                    color: Theme.label
                }
            }
            WideButton {
                objectName: "done"
                anchors.horizontalCenter: parent.horizontalCenter
                prominent: true
                text: qsTr("Done")
                onClicked: step.model.finish()
            }
        }
        Column {
            objectName: "accessibilityOff"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            visible: !step.model.accessibilityTrusted

            WideButton {
                objectName: "allowAccessibility"
                anchors.horizontalCenter: parent.horizontalCenter
                prominent: true
                text: qsTr("Allow Accessibility…")
                onClicked: step.model.allowAccessibility()
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16

                LinkButton {
                    text: qsTr("Open Accessibility Settings")
                    onClicked: step.model.openAccessibilitySettings()
                }
                LinkButton {
                    objectName: "skip"
                    text: qsTr("Skip for now")
                    onClicked: step.model.finish()
                }
            }
        }
    }
}
