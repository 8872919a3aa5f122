import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui
import Wendrel.Panel

// The alert effect: a picker of the random entry, the built-in effects by group and the custom effects,
// with a preview button; the summary of the selection; the link to the custom effects window and
// "Main screen only". The entries open as a list inside the panel, which grows to show them.
Column {
    id: picker

    // EffectPickerModel, whose rows are the entries.
    property var model
    property var actions
    property bool open: false

    spacing: 6

    function choose(value) {
        picker.open = false;
        picker.model.choose(value);
    }

    onOpenChanged: {
        if (actions)
            actions.resize();
    }

    Item {
        width: picker.width
        height: Math.max(title.implicitHeight, menuButton.implicitHeight, play.implicitHeight)

        PlainText {
            id: title

            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Alert effect")
            font: Theme.body
            color: Theme.label
        }
        GlassButton {
            id: menuButton

            objectName: "effectMenuButton"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: play.left
            anchors.rightMargin: 6
            width: Math.min(implicitWidth, picker.width - title.implicitWidth - play.width - 16)
            text: picker.model ? picker.model.selectedName : ""
            font: Theme.callout
            rightPadding: 26
            Accessible.role: Accessible.ComboBox
            Accessible.name: qsTr("Alert effect: %1").arg(text)
            onClicked: picker.open = !picker.open

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 9
                name: "chevron.up.chevron.down"
                pointSize: 10
                color: Theme.secondaryLabel
            }
        }
        GlassButton {
            id: play

            objectName: "previewButton"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            symbol: "play.fill"
            Accessible.name: qsTr("Preview on screen")
            onClicked: picker.model.previewSelection()

            PanelToolTip {
                text: qsTr("Preview on screen: 4 s countdown, then the meeting-started stage")
                shown: play.hovered
            }
        }
    }

    // The entries, while open: each group under its title.
    Column {
        objectName: "effectEntries"
        width: picker.width
        visible: picker.open

        Repeater {
            model: picker.open && picker.model ? picker.model : null

            delegate: Column {
                id: entry

                required property string section
                required property string name
                required property string value
                required property bool startsSection

                width: picker.width

                PlainText {
                    objectName: "effectSection"
                    visible: entry.startsSection
                    topPadding: 6
                    bottomPadding: 2
                    leftPadding: 6
                    text: entry.section
                    font: Theme.caption
                    color: Theme.secondaryLabel
                }
                T.AbstractButton {
                    id: choice

                    objectName: "effectEntry"
                    width: entry.width
                    implicitHeight: 22
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    text: entry.name
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: text
                    Accessible.checked: entry.value === picker.model.selection
                    onClicked: picker.choose(entry.value)
                    Keys.onReturnPressed: clicked()

                    background: Rectangle {
                        radius: 6
                        color: choice.hovered || choice.visualFocus ? Theme.accent : "transparent"
                    }
                    contentItem: Item {
                        Symbol {
                            objectName: "effectChecked"
                            anchors.verticalCenter: parent.verticalCenter
                            x: 6
                            visible: entry.value === picker.model.selection
                            name: "checkmark"
                            pointSize: 10
                            color: choice.hovered || choice.visualFocus ? "white" : Theme.label
                        }
                        PlainText {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 22
                            width: parent.width - x - 6
                            text: choice.text
                            font: Theme.body
                            color: choice.hovered || choice.visualFocus ? "white" : Theme.label
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }

    PlainText {
        objectName: "effectSummary"
        width: picker.width
        text: picker.model ? picker.model.summary : ""
        font: Theme.caption
        color: Theme.secondaryLabel
        wrapMode: Text.Wrap
    }

    Item {
        width: picker.width
        height: Math.max(customLink.implicitHeight, mainScreenOnly.implicitHeight)

        LinkButton {
            id: customLink

            objectName: "customEffectsLink"
            anchors.verticalCenter: parent.verticalCenter
            font: Theme.caption
            padding: 0
            symbol: "wand.and.stars"
            text: qsTr("Custom effects…")
            onClicked: picker.model.openCustomEffects()
        }
        SettingsCheckBox {
            id: mainScreenOnly

            objectName: "mainScreenOnly"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            text: qsTr("Main screen only")
            font: Theme.caption
            toolTip: qsTr("Run custom effects on the main screen only, to save memory with several displays")
            checked: picker.model ? picker.model.mainScreenOnly : false
            onToggled: picker.model.mainScreenOnly = checked
        }
    }
}
