import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui

// A one-line text field of the settings section, with a hint while empty.
T.TextField {
    id: field

    font: Theme.callout
    color: Theme.label
    selectionColor: Theme.accent
    selectedTextColor: "white"
    placeholderTextColor: Theme.tertiaryLabel
    leftPadding: 7
    rightPadding: 7
    topPadding: 4
    bottomPadding: 4
    implicitWidth: 120
    implicitHeight: contentHeight + topPadding + bottomPadding
    Accessible.name: placeholderText

    PlainText {
        x: field.leftPadding
        y: field.topPadding
        width: field.width - field.leftPadding - field.rightPadding
        visible: field.text === "" && !field.preeditText
        text: field.placeholderText
        font: field.font
        color: field.placeholderTextColor
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 6
        color: Theme.textBackground
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.focusRing : Theme.separator
    }
}
