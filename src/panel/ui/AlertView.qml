import QtQuick
import Wendrel.Ui
import Wendrel.Panel

// The alert: its header (the spinning beacon, or the hourglass of a wrap-up, and the title), the
// meeting's card without a join button, and the action row.
Column {
    id: alert

    required property PanelViewModel panel
    required property PanelActions actions

    spacing: 12

    Row {
        spacing: 10

        BeaconBadge {
            objectName: "beaconBadge"
            anchors.verticalCenter: parent.verticalCenter
            visible: alert.panel.level !== AlertLevel.WrapUp
            color: alert.panel.badgeColor
            panel: alert.panel
        }
        SoftTile {
            objectName: "hourglassBadge"
            anchors.verticalCenter: parent.verticalCenter
            visible: alert.panel.level === AlertLevel.WrapUp
            width: 30
            height: 30
            radius: 15
            tint: Theme.orange

            Symbol {
                anchors.centerIn: parent
                name: "hourglass"
                pointSize: 15
                color: "white"
            }
        }
        PlainText {
            objectName: "alertTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: alert.panel.alertTitle
            font: Theme.headline
            color: Theme.label
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    MeetingCard {
        objectName: "alertCard"
        visible: alert.panel.hasMeeting
        width: alert.width
        meeting: alert.panel.meeting
        panel: alert.panel
    }

    ActionRow {
        width: alert.width
        panel: alert.panel
        actions: alert.actions
    }
}
