import QtQuick
import Wendrel.Ui
import Wendrel.Panel

// One meeting on a card: the service's tile (the walking figure in person), its tags, the title, and
// the start as a time of day and as a time that counts towards and past it; "Join" where the card joins.
CardBackground {
    id: card

    // A meeting map of PanelViewModel, or a row of its upcoming meetings with the same roles.
    required property var meeting
    required property PanelViewModel panel

    readonly property string relativeTime: meeting.start !== undefined
                                           ? panel.relativeTime(meeting.start, panel.now) : ""

    // Whether the join button has the keyboard focus.
    readonly property bool joinFocused: join.activeFocus

    signal joinRequested

    implicitWidth: 312
    implicitHeight: 62
    Accessible.role: Accessible.ListItem
    Accessible.name: [meeting.title ?? "", meeting.timeOfDay ?? "", relativeTime].join(", ")

    Row {
        id: row

        x: 10
        width: card.width - 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        SoftTile {
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 9
            tint: card.meeting.tileColor ?? Theme.gray

            Symbol {
                objectName: "tileSymbol"
                anchors.centerIn: parent
                name: card.meeting.tileSymbol ?? ""
                pointSize: 13
                color: "white"
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 42 - (join.visible ? join.width + row.spacing : 0)
            spacing: 3

            Row {
                spacing: 6
                visible: nextTag.visible || inPersonTag.visible

                Tag {
                    id: nextTag

                    objectName: "nextTag"
                    visible: card.meeting.isNext ?? false
                    text: "NEXT"
                    color: Theme.secondaryLabel
                }
                Tag {
                    id: inPersonTag

                    objectName: "inPersonTag"
                    visible: card.meeting.inPerson ?? false
                    text: "IN PERSON"
                    color: Theme.brown
                }
            }
            PlainText {
                objectName: "meetingTitle"
                width: parent.width
                text: card.meeting.title ?? ""
                font: Theme.font(13, Font.Medium)
                color: Theme.label
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Row {
                spacing: 4

                PlainText {
                    text: card.meeting.timeOfDay ?? ""
                    font: Theme.caption
                    color: Theme.secondaryLabel
                }
                PlainText {
                    text: "·"
                    font: Theme.caption
                    color: Theme.secondaryLabel
                }
                PlainText {
                    objectName: "relativeTime"
                    text: card.relativeTime
                    font: Theme.monospacedDigits(Theme.caption)
                    color: Theme.secondaryLabel
                }
            }
        }

        GlassButton {
            id: join

            objectName: "joinButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: card.meeting.showsJoin ?? false
            prominent: true
            tint: card.meeting.joinTint ?? "transparent"
            text: qsTr("Join")
            Accessible.name: card.meeting.joinTitle ?? text
            onClicked: card.joinRequested()

            PanelToolTip {
                text: card.meeting.joinTitle ?? ""
                shown: join.hovered
            }
        }
    }
}
