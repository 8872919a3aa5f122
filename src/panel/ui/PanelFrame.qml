import QtQuick
import Wendrel.Ui

// The panel window's frame: a soft shadow in the margin around a rounded background, and the content on
// the background. Return and Enter that no control takes ask for the default action, Escape to close.
FocusScope {
    id: frame

    // Room for the shadow on every side; 0 draws neither shadow nor margin.
    property real shadowMargin: 0
    property real radius: 12
    readonly property Item contentArea: background

    signal defaultActionRequested
    signal escapeRequested

    Keys.onReturnPressed: event => {
        event.accepted = true;
        frame.defaultActionRequested();
    }
    Keys.onEnterPressed: event => {
        event.accepted = true;
        frame.defaultActionRequested();
    }
    Keys.onEscapePressed: event => {
        event.accepted = true;
        frame.escapeRequested();
    }

    // Rings that grow outwards and fade: a shadow drawn without effects, so the software renderer draws it.
    Repeater {
        model: frame.shadowMargin > 0 ? 8 : 0

        Rectangle {
            required property int index
            readonly property real spread: frame.shadowMargin * (index + 1) / 8

            x: background.x - spread
            y: background.y - spread + frame.shadowMargin * 0.25
            width: background.width + 2 * spread
            height: background.height + 2 * spread
            radius: frame.radius + spread
            color: Qt.rgba(0, 0, 0, (Theme.dark ? 0.09 : 0.045) * (1 - index / 8))
        }
    }

    Rectangle {
        id: background

        x: frame.shadowMargin
        y: frame.shadowMargin
        width: frame.width - 2 * frame.shadowMargin
        height: frame.height - 2 * frame.shadowMargin
        radius: frame.shadowMargin > 0 ? frame.radius : 0
        color: Theme.windowBackground
        border.width: frame.shadowMargin > 0 ? 1 : 0
        border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(0, 0, 0, 0.14)
    }
}
