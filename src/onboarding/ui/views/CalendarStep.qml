import QtQuick
import Wendrel.Ui

// Step one: reading the calendar. Explains it with a picture, helps Outlook users, and asks; after a
// refusal it offers to add a calendar or to try again.
Item {
    id: step

    required property QtObject model
    property string homeFolder: ""

    Column {
        x: 44
        width: step.width - 88
        topPadding: 18
        spacing: 18

        FlowIllustration {
            anchors.horizontalCenter: parent.horizontalCenter
            tiles: [
                { symbol: "envelope.fill", label: qsTr("Outlook"), tint: Theme.blue },
                { symbol: "calendar", label: qsTr("Calendar"), tint: Theme.red },
                { symbol: "light.beacon.max.fill", label: "Wendrel", tint: Theme.orange }
            ]
        }
        Column {
            width: parent.width
            spacing: 8

            PlainText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("See your meetings")
                font: Theme.font(Theme.title2.pixelSize, Font.Bold)
                color: Theme.label
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                text: qsTr("Wendrel reads <b>your calendar</b> to know when your next meeting starts. "
                           + "Nothing leaves your computer.")
                font: Theme.body
                color: Theme.secondaryLabel
            }
        }
        OutlookHelp {
            width: parent.width
            onOpenOnlineAccounts: step.model.openOnlineAccounts()
            onOpenCalendar: step.model.openCalendarApp()
        }
        FoundCalendarsOffer {
            objectName: "foundCalendarsOffer"
            width: parent.width
            visible: step.model.offeringFoundCalendars
            calendars: step.model.foundCalendars
            thunderbirdCalendars: step.model.foundThunderbirdCalendars
            homeFolder: step.homeFolder
            onAdd: step.model.addFoundCalendars()
            onSkip: step.model.skipFoundCalendars()
        }
        Column {
            objectName: "calendarDeclined"
            width: parent.width
            spacing: 8
            visible: step.model.calendarDenied && !step.model.offeringFoundCalendars

            PlainText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("No calendar found. Connect an account in Online Accounts, or add a calendar "
                           + "file or link, then try again.")
                font: Theme.callout
                color: Theme.secondaryLabel
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8

                GlassButton {
                    text: qsTr("Add calendar…")
                    onClicked: step.model.addCalendar()
                }
                GlassButton {
                    objectName: "tryAgain"
                    prominent: true
                    enabled: !step.model.requestingCalendar
                    text: qsTr("Try again")
                    onClicked: step.model.allowCalendar()
                }
            }
        }
        WideButton {
            objectName: "allowCalendar"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !step.model.calendarDenied && !step.model.offeringFoundCalendars
            enabled: !step.model.requestingCalendar
            prominent: true
            text: qsTr("Allow Calendar Access")
            onClicked: step.model.allowCalendar()
        }
    }
}
