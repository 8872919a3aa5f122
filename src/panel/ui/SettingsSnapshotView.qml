// The rows above the settings section as the idle view shows them, with the section opened: the
// picture `wendrel snapshot panel-settings` draws.
import QtQuick
import Wendrel.Ui

Item {
    id: root

    property var settingsModel
    property bool calendarsOpen: false

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 28

    Column {
        id: column

        x: 14
        y: 14
        width: root.width - 28
        spacing: 10

        ShareWendrelRow {
            width: parent.width
            settingsModel: root.settingsModel
        }
        MenuRow {
            width: parent.width
            symbol: "gearshape.fill"
            tint: Theme.gray
            text: "Settings"
            chevronRotation: 90
        }
        SettingsSection {
            width: parent.width
            settingsModel: root.settingsModel
            animatesEntrance: false
            calendarsOpen: root.calendarsOpen
        }
    }
}
