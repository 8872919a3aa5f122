import QtQuick
import Wendrel.Ui

// The calendars vdirsyncer or khal keep on this computer and Thunderbird's calendars, offered for reading
// before access is asked.
Column {
    id: offer

    property var calendars: []
    // Thunderbird's calendars by name and profile.
    property var thunderbirdCalendars: []
    // The folders are shown from the home folder as "~/…".
    property string homeFolder: ""
    readonly property int shownAtMost: 4

    signal add
    signal skip

    spacing: 8

    PlainText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: offer.calendars.length > 0
        text: qsTr("Found calendars that vdirsyncer or khal keep on this computer:")
        font: Theme.callout
        color: Theme.secondaryLabel
    }
    Repeater {
        model: offer.calendars.slice(0, offer.shownAtMost)

        PlainText {
            required property string modelData

            width: offer.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            text: offer.homeFolder !== "" && modelData.startsWith(offer.homeFolder + "/")
                  ? "~" + modelData.slice(offer.homeFolder.length) : modelData
            font: Theme.callout
            color: Theme.label
        }
    }
    PlainText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        visible: offer.calendars.length > offer.shownAtMost
        text: qsTr("and %n more", "", offer.calendars.length - offer.shownAtMost)
        font: Theme.callout
        color: Theme.secondaryLabel
    }
    PlainText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: offer.thunderbirdCalendars.length > 0
        text: qsTr("Found Thunderbird's calendars (read, never changed):")
        font: Theme.callout
        color: Theme.secondaryLabel
    }
    Repeater {
        model: offer.thunderbirdCalendars.slice(0, offer.shownAtMost)

        PlainText {
            required property string modelData

            objectName: "thunderbirdCalendar"
            width: offer.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: modelData
            font: Theme.callout
            color: Theme.label
        }
    }
    PlainText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        visible: offer.thunderbirdCalendars.length > offer.shownAtMost
        text: qsTr("and %n more", "", offer.thunderbirdCalendars.length - offer.shownAtMost)
        font: Theme.callout
        color: Theme.secondaryLabel
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        GlassButton {
            text: qsTr("Not now")
            onClicked: offer.skip()
        }
        GlassButton {
            objectName: "addFoundCalendars"
            prominent: true
            text: qsTr("Add and continue")
            onClicked: offer.add()
        }
    }
}
