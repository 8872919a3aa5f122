import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui

// Help for people whose meetings live in Outlook: connect the account to the desktop's calendar first.
// Collapsed, only its header shows; a click on the header unfolds the four steps and two buttons.
Rectangle {
    id: help

    property bool expanded: false

    signal openOnlineAccounts
    signal openCalendar

    implicitHeight: content.implicitHeight + 28
    radius: 10
    color: Qt.rgba(Theme.blue.r, Theme.blue.g, Theme.blue.b, 0.07)
    border.width: 1
    border.color: Qt.rgba(Theme.blue.r, Theme.blue.g, Theme.blue.b, 0.18)

    Column {
        id: content

        x: 14
        y: 14
        width: help.width - 28
        spacing: 10

        T.AbstractButton {
            id: header

            objectName: "outlookHelpHeader"
            width: parent.width
            implicitHeight: headerRow.implicitHeight
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: headerText.text
            onClicked: help.expanded = !help.expanded

            contentItem: Item {}
            background: Row {
                id: headerRow

                spacing: 6

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "info.circle.fill"
                    pointSize: Theme.callout.pixelSize + 2
                    color: Theme.blue
                }
                PlainText {
                    id: headerText

                    anchors.verticalCenter: parent.verticalCenter
                    width: header.width - x - chevron.width - 6
                    text: qsTr("Using Outlook? Connect it to your calendar first")
                    font: Theme.font(Theme.callout.pixelSize, Font.Medium)
                    color: Theme.label
                    elide: Text.ElideRight
                }
                Symbol {
                    id: chevron

                    objectName: "outlookHelpChevron"
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    pointSize: Theme.caption.pixelSize
                    color: Theme.secondaryLabel
                    rotation: help.expanded ? 90 : 0

                    Behavior on rotation {
                        NumberAnimation {
                            duration: 200
                            easing.type: Easing.InOutQuad
                        }
                    }
                }
            }
        }

        Column {
            objectName: "outlookHelpSteps"
            width: parent.width
            spacing: 7
            visible: help.expanded

            NumberedStep {
                width: parent.width
                number: 1
                text: qsTr("Open <b>Settings → Online Accounts</b>.")
            }
            NumberedStep {
                width: parent.width
                number: 2
                text: qsTr("Add an account: <b>Microsoft 365</b>, <b>Microsoft Exchange</b> or <b>Microsoft</b>.")
            }
            NumberedStep {
                width: parent.width
                number: 3
                text: qsTr("Sign in with your work email and switch on <b>Calendars</b>.")
            }
            NumberedStep {
                width: parent.width
                number: 4
                text: qsTr("Your meetings show up in your calendar within a few minutes.")
            }
            Row {
                // 2 points more above the buttons than between the steps.
                topPadding: 2
                spacing: 8

                GlassButton {
                    text: qsTr("Open Online Accounts")
                    font: Theme.callout
                    onClicked: help.openOnlineAccounts()
                }
                GlassButton {
                    text: qsTr("Open Calendar")
                    font: Theme.callout
                    onClicked: help.openCalendar()
                }
            }
        }
    }
}
