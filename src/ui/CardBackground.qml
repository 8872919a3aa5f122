import QtQuick
import Wendrel.Ui

// The rounded card behind a block of the panel's content.
Rectangle {
    readonly property color cardFill: Theme.quaternaryFill

    radius: 14
    color: Qt.rgba(cardFill.r, cardFill.g, cardFill.b, cardFill.a * 0.6)
}
