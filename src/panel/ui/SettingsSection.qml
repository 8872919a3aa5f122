import QtQuick
import Wendrel.Ui
import Wendrel.Panel

// The settings that open under the idle view's "Settings" row, on the card background: the alert effect,
// the calendars, "Start with computer" and the program's options (the flags of the settings table that
// have a label), each written to its setting at once. It comes in from a
// little higher while it grows and fades in, and leaves the same way back: leave(), then gone().
Item {
    id: section

    // The panel's actions: the section asks them to fit the panel when it grows.
    property var actions
    // SettingsSectionModel; the section shows nothing without one.
    property var settingsModel
    property bool calendarsOpen: false
    // Off for pictures, which show the section at rest.
    property bool animatesEntrance: true
    // Coming in (or at rest) rather than leaving.
    property bool entering: true

    // The way out has ended; the section can go.
    signal gone

    function enter() {
        entering = true;
        if (animatesEntrance)
            motion.restart();
    }
    function leave() {
        entering = false;
        if (animatesEntrance)
            motion.restart();
        else
            gone();
    }

    readonly property real padding: 12

    implicitWidth: 312
    implicitHeight: column.implicitHeight + 2 * padding + 4
    transformOrigin: Item.Top
    Component.onCompleted: {
        if (settingsModel)
            settingsModel.refresh();
        enter();
    }
    onCalendarsOpenChanged: {
        if (actions)
            actions.resize();
    }

    transform: Translate {
        id: shift
    }

    // The way in, or played backwards the way out.
    ParallelAnimation {
        id: motion

        onFinished: {
            if (!section.entering)
                section.gone();
        }

        NumberAnimation {
            target: shift
            property: "y"
            from: section.entering ? -6 : 0
            to: section.entering ? 0 : -6
            duration: PanelMotion.expand.duration
            easing: PanelMotion.expand.easing
        }
        NumberAnimation {
            target: section
            property: "scale"
            from: section.entering ? 0.96 : 1
            to: section.entering ? 1 : 0.96
            duration: PanelMotion.expand.duration
            easing: PanelMotion.expand.easing
        }
        NumberAnimation {
            target: section
            property: "opacity"
            from: section.entering ? 0 : 1
            to: section.entering ? 1 : 0
            duration: PanelMotion.expand.duration
            easing: PanelMotion.expand.easing
        }
    }

    CardBackground {
        anchors.fill: parent
        anchors.topMargin: 4
    }

    Column {
        id: column

        visible: section.settingsModel !== null && section.settingsModel !== undefined
        x: section.padding
        y: 4 + section.padding
        width: section.width - 2 * section.padding
        spacing: 9

        EffectPicker {
            width: column.width
            model: section.settingsModel ? section.settingsModel.picker : null
            actions: section.actions
        }

        MenuRow {
            objectName: "calendarsRow"
            width: column.width
            visible: section.settingsModel && section.settingsModel.calendars !== null
            symbol: "calendar"
            tint: Theme.red
            text: qsTr("Calendars")
            chevronRotation: section.calendarsOpen ? 90 : 0
            Accessible.checkable: true
            Accessible.checked: section.calendarsOpen
            onClicked: section.calendarsOpen = !section.calendarsOpen
        }
        Loader {
            objectName: "calendarsPlace"
            width: column.width
            active: section.calendarsOpen && section.settingsModel && section.settingsModel.calendars !== null
            visible: active

            sourceComponent: CalendarsList {
                model: section.settingsModel.calendars
                actions: section.actions
            }
        }

        Rectangle {
            width: column.width
            height: 1
            color: Theme.separator
        }

        SettingsCheckBox {
            objectName: "startWithComputer"
            width: column.width
            text: qsTr("Start with computer")
            checked: section.settingsModel ? section.settingsModel.startWithComputer : false
            onToggled: section.settingsModel.startWithComputer = checked
        }
        Repeater {
            model: section.settingsModel ? section.settingsModel.options : null

            delegate: SettingsCheckBox {
                required property var model
                required property string key
                required property string label
                required property string hint

                objectName: key
                width: column.width
                text: label
                toolTip: hint
                checked: model.checked
                onToggled: model.checked = checked
            }
        }
    }
}
