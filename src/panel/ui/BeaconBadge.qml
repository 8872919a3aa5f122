import QtQuick
import Wendrel.Panel

// The alert's badge: the tray icon's beacon in the alert's colour, its beam turning at 450 degrees a
// second, redrawn thirty times a second while it shows, as the tray icon is: fifteen degrees a frame.
BeaconCanvas {
    id: badge

    required property PanelViewModel panel

    implicitWidth: 44
    implicitHeight: 32
    angle: panel.beaconAngle()
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Alert beacon")

    Timer {
        interval: 1000 / 30
        repeat: true
        running: badge.visible
        onTriggered: badge.angle = badge.panel.beaconAngle()
    }
}
