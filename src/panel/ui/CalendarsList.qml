import QtQuick
import Wendrel.Ui
import Wendrel.Panel

// The desktop's and Thunderbird's calendars, each with a checkbox that includes it; the calendars Wendrel
// reads from files and links, each with its state and a remove button; adding a file, a folder or a link
// (checked before it is stored); and the user's own addresses. Over CalendarSourcesModel and its DesktopCalendarsModel.
Column {
    id: list

    // CalendarSourcesModel, whose rows are the calendars Wendrel reads.
    property var model
    property var actions
    property bool addingLink: false
    // DesktopCalendarsModel, whose rows are the desktop's and Thunderbird's calendars; null where there are
    // none to offer.
    readonly property var desktop: model ? model.desktopCalendars : null

    spacing: 6

    Component.onCompleted: {
        if (model)
            model.refresh();
        if (desktop)
            desktop.refresh();
    }
    onImplicitHeightChanged: {
        if (actions)
            actions.resize();
    }

    PlainText {
        objectName: "noCalendars"
        width: list.width
        visible: list.model && sourceRows.count === 0 && desktopRows.count === 0
        text: qsTr("No calendar yet. Add a calendar file, a folder of .ics files or a subscription link.")
        font: Theme.caption
        color: Theme.secondaryLabel
        wrapMode: Text.Wrap
    }

    Repeater {
        id: desktopRows

        model: list.desktop

        delegate: Column {
            id: desktopCalendar

            required property string identifier
            required property string account
            required property string name
            required property bool included
            required property string note
            required property string color

            objectName: "desktopCalendar"
            width: list.width
            spacing: 1

            SettingsCheckBox {
                width: parent.width
                text: desktopCalendar.name
                font: Theme.callout
                checked: desktopCalendar.included
                Accessible.name: desktopCalendar.account === ""
                                 ? qsTr("Include %1").arg(desktopCalendar.name)
                                 : qsTr("Include %1 of %2").arg(desktopCalendar.name)
                                                            .arg(desktopCalendar.account)
                onToggled: list.desktop.setIncluded(desktopCalendar.identifier, checked)
            }
            PlainText {
                id: calendarCaption

                // Lined up with the checkbox's label, after the calendar's colour where it has one.
                leftPadding: desktopCalendar.color !== "" ? 34 : 22
                width: parent.width
                visible: text !== ""
                text: [desktopCalendar.account, desktopCalendar.note].filter(
                          part => part !== "").join(" · ")
                font: Theme.caption
                color: Theme.secondaryLabel
                wrapMode: Text.Wrap

                Rectangle {
                    objectName: "calendarColor"
                    visible: desktopCalendar.color !== ""
                    x: 22
                    y: (calendarCaption.font.pixelSize > 0 ? calendarCaption.font.pixelSize : 11) / 2 - 1
                    width: 8
                    height: 8
                    radius: 4
                    color: desktopCalendar.color !== "" ? desktopCalendar.color : "transparent"
                }
            }
        }
    }

    Repeater {
        id: sourceRows

        model: list.model

        delegate: Item {
            id: source

            // The row; its role "state" would be hidden by the item's own state.
            required property var model
            required property int index

            objectName: "calendarSource"
            width: list.width
            implicitHeight: Math.max(texts.implicitHeight, remove.implicitHeight)

            Symbol {
                id: kindSymbol

                y: 2
                name: source.model.kind === "link" ? "link" : source.model.kind === "folder" ? "folder" : "calendar"
                pointSize: 12
                color: Theme.secondaryLabel
            }
            Column {
                id: texts

                x: kindSymbol.width + 6
                width: parent.width - x - remove.width - 6
                spacing: 1

                PlainText {
                    width: parent.width
                    text: source.model.name
                    font: Theme.callout
                    color: Theme.label
                    elide: Text.ElideMiddle
                }
                PlainText {
                    width: parent.width
                    text: source.model.state
                    font: Theme.caption
                    color: source.model.failed ? Theme.red : Theme.secondaryLabel
                    wrapMode: Text.Wrap
                }
            }
            GlassButton {
                id: remove

                objectName: "removeSource"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                symbol: "trash"
                Accessible.name: qsTr("Remove %1").arg(source.model.name)
                onClicked: list.model.remove(source.index)
            }
        }
    }

    Row {
        spacing: 6

        GlassButton {
            objectName: "addFile"
            symbol: "doc.badge.plus"
            text: qsTr("Add file…")
            font: Theme.callout
            onClicked: list.model.chooseFile()
        }
        GlassButton {
            objectName: "addFolder"
            symbol: "folder.badge.plus"
            text: qsTr("Add folder…")
            font: Theme.callout
            onClicked: list.model.chooseFolder()
        }
    }

    Item {
        width: list.width
        implicitHeight: linkField.implicitHeight

        SettingsTextField {
            id: linkField

            objectName: "linkField"
            width: parent.width - addLink.width - 6
            placeholderText: qsTr("https:// or webcal:// link of a calendar")
            enabled: !(list.model && list.model.checking)
            onAccepted: addLink.clicked()
        }
        GlassButton {
            id: addLink

            objectName: "addLink"
            anchors.right: parent.right
            anchors.verticalCenter: linkField.verticalCenter
            text: list.model && list.model.checking ? qsTr("Checking…") : qsTr("Add link…")
            font: Theme.callout
            enabled: linkField.text.trim() !== "" && !(list.model && list.model.checking)
            onClicked: {
                list.addingLink = true;
                list.model.addLink(linkField.text);
            }
        }
        Connections {
            target: list.model

            // An accepted link leaves the field; a refused one stays to be corrected.
            function onCheckingChanged() {
                if (list.model.checking || !list.addingLink)
                    return;
                list.addingLink = false;
                if (list.model.linkProblem === "")
                    linkField.text = "";
            }
        }
    }
    PlainText {
        width: list.width
        visible: text !== ""
        text: list.model ? list.model.linkProblem : ""
        font: Theme.caption
        color: Theme.red
        wrapMode: Text.Wrap
    }

    PlainText {
        topPadding: 4
        text: qsTr("My addresses")
        font: Theme.callout
        color: Theme.label
    }
    SettingsTextField {
        id: addresses

        objectName: "addressesField"
        width: list.width
        // Prefilled with the addresses found most often among the attendees, until the user sets theirs.
        text: !list.model ? "" : list.model.addresses !== "" ? list.model.addresses
                                                             : list.model.suggestedAddresses.join(", ")
        placeholderText: qsTr("me@example.com, the addresses your invitations go to")
        onEditingFinished: list.model.addresses = text
    }
    PlainText {
        width: list.width
        text: qsTr("Invitations you declined with these addresses never alert you.")
        font: Theme.caption
        color: Theme.secondaryLabel
        wrapMode: Text.Wrap
    }
}
