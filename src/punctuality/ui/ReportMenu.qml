import QtQuick
import QtQuick.Controls.Basic as Controls
import Wendrel.Ui

// The drop-down of a footer button, opened above it so that it stays inside the panel.
Controls.Menu {
    id: menu

    // Opens the menu above `button`.
    function openAbove(button) {
        y = -implicitHeight - 4;
        open();
    }

    background: Rectangle {
        implicitWidth: 220
        radius: 8
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.separator
    }
    delegate: Controls.MenuItem {
        id: item

        contentItem: PlainText {
            leftPadding: 4
            text: item.text
            color: Theme.label
            font: Theme.body
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitHeight: 26
            radius: 5
            color: item.highlighted ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.25) : "transparent"
        }
    }
}
