import QtQuick
import Wendrel.Ui

// The panel's content until the full view is there: the alert with its meeting, and the meetings to come.
Item {
    id: root

    // "none", "warning", "critical" or "wrapUp".
    property string level: "none"
    property string meetingTitle: ""
    property string meetingTime: ""
    property bool canJoin: false
    // [{title, time}], earliest first.
    property var upcoming: []

    signal joinRequested
    signal quitRequested

    readonly property color levelColor: level === "critical" ? Theme.red : Theme.orange
    readonly property string levelText: {
        switch (level) {
        case "warning":
            return qsTr("Starting soon");
        case "critical":
            return qsTr("Starting now");
        case "wrapUp":
            return qsTr("Time to wrap up");
        }
        return "";
    }

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 32

    Column {
        id: column

        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        Row {
            spacing: 8

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "light.beacon.max.fill"
                pointSize: 15
                color: root.level === "none" ? Theme.label : root.levelColor
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Wendrel"
                font: Theme.headline
                color: Theme.label
            }
        }

        CardBackground {
            visible: root.level !== "none"
            width: column.width
            height: alert.implicitHeight + 24

            Column {
                id: alert

                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6

                Text {
                    text: root.levelText
                    font: Theme.subheadline
                    color: root.levelColor
                }
                Text {
                    width: parent.width
                    text: root.meetingTitle
                    font: Theme.title3
                    color: Theme.label
                    elide: Text.ElideRight
                }
                Text {
                    text: root.meetingTime
                    font: Theme.callout
                    color: Theme.secondaryLabel
                }
                GlassButton {
                    objectName: "joinButton"
                    // The button Return presses.
                    property bool defaultButton: true

                    visible: root.canJoin
                    prominent: true
                    tint: root.levelColor
                    symbol: "video.fill"
                    text: qsTr("Join")
                    onClicked: root.joinRequested()
                }
            }
        }

        Text {
            text: qsTr("Upcoming")
            font: Theme.subheadline
            color: Theme.secondaryLabel
        }
        Text {
            visible: root.upcoming.length === 0
            text: qsTr("No more meetings today")
            font: Theme.body
            color: Theme.tertiaryLabel
        }
        Repeater {
            model: root.upcoming

            Row {
                required property var modelData

                width: column.width
                spacing: 10

                Text {
                    width: 44
                    text: modelData.time
                    font: Theme.monospacedDigits(Theme.body)
                    color: Theme.secondaryLabel
                }
                Text {
                    width: parent.width - 54
                    text: modelData.title
                    font: Theme.body
                    color: Theme.label
                    elide: Text.ElideRight
                }
            }
        }

        GlassButton {
            objectName: "quitButton"
            text: qsTr("Quit Wendrel")
            onClicked: root.quitRequested()
        }
    }
}
