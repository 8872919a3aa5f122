import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui
import Wendrel.Panel

// The panel without an alert: the header with the quit button, the meetings to come (one card in view,
// the others a scroll away), and the rows for the reports, sharing and the settings.
Column {
    id: idle

    required property PanelViewModel panel
    required property PanelActions actions
    property var settingsModel: null

    spacing: 10

    Item {
        width: idle.width
        height: header.implicitHeight

        Row {
            id: header

            x: 4
            spacing: 8

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "light.beacon.max.fill"
                pointSize: 15
                color: Theme.orange
                softGradient: true
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Wendrel"
                font: Theme.headline
                color: Theme.label
            }
        }
        QuitButton {
            objectName: "quitButton"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            onClicked: idle.actions.quit()
        }
    }

    CardBackground {
        objectName: "noAccessCard"
        visible: idle.panel.meetingsShown === PanelContent.NoAccess
        width: idle.width
        height: visible ? noAccess.implicitHeight + 24 : 0

        PlainText {
            id: noAccess

            objectName: "noAccessText"
            x: 12
            y: 12
            width: parent.width - 24
            text: idle.panel.noAccessText
            font: Theme.callout
            color: Theme.secondaryLabel
            wrapMode: Text.Wrap
        }
    }

    CardBackground {
        objectName: "noMeetingsCard"
        visible: idle.panel.meetingsShown === PanelContent.None
        width: idle.width
        height: visible ? noMeetings.implicitHeight + 24 : 0

        Row {
            id: noMeetings

            x: 12
            y: 12
            spacing: 6

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.seal"
                pointSize: 12
                color: Theme.secondaryLabel
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: idle.panel.noMeetingsText
                font: Theme.callout
                color: Theme.secondaryLabel
            }
        }
    }

    // Exactly one card high: the others are reached by scrolling.
    Flickable {
        id: meetings

        objectName: "meetingList"
        visible: idle.panel.meetingsShown === PanelContent.List
        width: idle.width
        height: visible ? 62 : 0
        contentWidth: width
        contentHeight: cards.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        // Brings a card that takes the keyboard focus into view.
        function reveal(card) {
            contentY = Math.max(0, Math.min(card.y, contentHeight - height));
        }

        T.ScrollBar.vertical: T.ScrollBar {
            id: scrollBar

            x: meetings.width - width - 1
            width: 5
            height: meetings.height
            visible: meetings.contentHeight > meetings.height + 0.5
            policy: T.ScrollBar.AlwaysOn
            padding: 1

            contentItem: Rectangle {
                implicitWidth: 3
                radius: 1.5
                color: Theme.tertiaryLabel
                opacity: scrollBar.active ? 1 : 0.6
            }
        }

        Column {
            id: cards

            width: meetings.width
            spacing: 6

            Repeater {
                model: idle.panel.upcoming

                MeetingCard {
                    id: card

                    // The row, whose roles are those of a meeting map.
                    required property var model

                    objectName: "upcomingCard"
                    width: cards.width
                    height: 62
                    meeting: model
                    panel: idle.panel
                    onJoinRequested: idle.actions.join(model.key)
                    onJoinFocusedChanged: {
                        if (joinFocused)
                            meetings.reveal(card);
                    }
                }
            }
        }
    }

    Column {
        width: idle.width
        spacing: 2

        MenuRow {
            objectName: "accessibilityRow"
            visible: idle.panel.showsAccessibilityRow
            width: parent.width
            symbol: "hand.raised.fill"
            tint: Theme.orange
            text: qsTr("Allow meeting detection…")
            toolTip: qsTr("Lets Wendrel see Zoom/Teams windows so alerts clear once you've joined.")
            onClicked: idle.actions.requestAccessibility()
        }
        MenuRow {
            objectName: "dailyReportRow"
            width: parent.width
            symbol: "chart.pie.fill"
            tint: Theme.blue
            text: qsTr("Daily punctuality")
            onClicked: idle.actions.showReport("day", -1)
        }
        MenuRow {
            objectName: "weeklyReportRow"
            width: parent.width
            symbol: "chart.bar.fill"
            tint: Theme.teal
            text: qsTr("Weekly punctuality")
            onClicked: idle.actions.showReport("week", -1)
        }
        ShareWendrelRow {
            width: parent.width
            actions: idle.actions
            settingsModel: idle.settingsModel
        }
        MenuRow {
            objectName: "settingsRow"
            width: parent.width
            symbol: "gearshape.fill"
            tint: Theme.gray
            text: qsTr("Settings")
            chevronRotation: idle.panel.showSettings ? 90 : 0
            Accessible.checkable: true
            Accessible.checked: idle.panel.showSettings
            onClicked: idle.panel.showSettings = !idle.panel.showSettings
        }
        Item {
            width: parent.width
            // A leaving section takes no room, so that the one resize of the toggle fits the shorter panel.
            implicitHeight: idle.panel.showSettings ? settingsPlace.implicitHeight : 0

            Loader {
                id: settingsPlace

                // Keeps the section while it plays its way out.
                property bool kept: false

                objectName: "settingsPlace"
                width: parent.width
                active: idle.panel.showSettings || kept
                visible: active
                onLoaded: kept = true

                sourceComponent: SettingsSection {
                    actions: idle.actions
                    settingsModel: idle.settingsModel
                    onGone: settingsPlace.kept = idle.panel.showSettings
                }

                Connections {
                    target: idle.panel

                    function onShowSettingsChanged() {
                        if (!settingsPlace.item)
                            return;
                        if (idle.panel.showSettings)
                            settingsPlace.item.enter();
                        else
                            settingsPlace.item.leave();
                    }
                }
            }
        }
    }
}
