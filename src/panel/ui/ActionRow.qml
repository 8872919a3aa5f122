import QtQuick
import Wendrel.Ui
import Wendrel.Panel

// The alert's actions for its meeting, at the trailing edge: decline ("Not joining", or "Discard" in
// person), the snooze menu, and the primary button that Return presses: the link's title in the
// service's colour, or "I joined" in green. Empty without a meeting. When the three do not fit on one
// line, the decline button moves to a line of its own above the others.
Item {
    id: actionRow

    required property PanelViewModel panel
    required property PanelActions actions

    readonly property real spacing: 8
    readonly property bool oneLine: decline.implicitWidth + spacing + rest.implicitWidth <= width

    implicitWidth: decline.implicitWidth + spacing + rest.implicitWidth
    implicitHeight: !panel.hasMeeting ? 0 : oneLine ? rest.implicitHeight
                                                    : decline.implicitHeight + spacing + rest.implicitHeight

    GlassButton {
        id: decline

        objectName: "declineButton"
        visible: actionRow.panel.hasMeeting
        x: actionRow.oneLine ? rest.x - actionRow.spacing - width : actionRow.width - width
        y: actionRow.oneLine ? (rest.height - height) / 2 : 0
        text: actionRow.panel.actionRow.declineTitle ?? ""
        leftPadding: 11
        rightPadding: 11
        topPadding: 7
        bottomPadding: 7
        onClicked: actionRow.actions.notJoining()
    }

    Row {
        id: rest

        visible: actionRow.panel.hasMeeting
        x: actionRow.width - width
        y: actionRow.oneLine ? 0 : decline.height + actionRow.spacing
        spacing: actionRow.spacing

        SnoozeMenu {
            anchors.verticalCenter: parent.verticalCenter
            panel: actionRow.panel
            actions: actionRow.actions
        }
        GlassButton {
            objectName: "primaryButton"
            // The button Return presses.
            property bool defaultButton: true

            anchors.verticalCenter: parent.verticalCenter
            prominent: true
            tint: actionRow.panel.actionRow.primaryTint ?? "transparent"
            text: actionRow.panel.actionRow.primaryTitle ?? ""
            leftPadding: 11
            rightPadding: 11
            topPadding: 7
            bottomPadding: 7
            onClicked: actionRow.actions.pressPrimary()
        }
    }
}
