import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui

// The panel's tooltip: shown under its parent control a moment after the pointer rests on it.
T.ToolTip {
    id: tip

    // Usually the control's `hovered`.
    property bool shown: false

    visible: shown && text !== ""
    delay: 600
    y: parent ? parent.height + 4 : 0
    margins: 4
    padding: 6
    font: Theme.caption
    implicitWidth: Math.min(260, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: PlainText {
        text: tip.text
        font: tip.font
        color: Theme.label
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        radius: 5
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.separator
    }
}
