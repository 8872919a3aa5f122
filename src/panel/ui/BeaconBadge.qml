import QtQuick
import Wendrel.Panel

// The alert's badge: the tray icon's beacon in the alert's colour, its beam turning at 450 degrees a
// second, redrawn on every frame while it shows.
BeaconCanvas {
    id: badge

    required property PanelViewModel panel

    implicitWidth: 44
    implicitHeight: 32
    angle: panel.beaconAngle()
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Alert beacon")

    FrameAnimation {
        running: badge.visible
        onTriggered: badge.angle = badge.panel.beaconAngle()
    }
}
