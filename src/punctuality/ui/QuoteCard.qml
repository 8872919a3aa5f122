import QtQuick
import Wendrel.Ui

// The period's quotation on a tinted card: pink with a smile for a funny one, indigo with a quotation
// mark otherwise; the text in an italic serif, the attribution under it.
Rectangle {
    id: card

    property string text
    property string author
    property bool funny: false
    property color labelColor: Theme.label
    property color secondaryColor: Theme.secondaryLabel

    readonly property color accent: funny ? Theme.pink : Theme.indigo

    radius: 14
    color: Qt.rgba(accent.r, accent.g, accent.b, 0.08)
    implicitHeight: Math.max(icon.height + 2, texts.implicitHeight) + 24

    Symbol {
        id: icon

        objectName: "quoteIcon"
        x: 12
        y: 14
        name: card.funny ? "face.smiling" : "quote.opening"
        pointSize: 14
        color: card.accent
    }
    Column {
        id: texts

        x: icon.x + icon.width + 10
        y: 12
        width: card.width - x - 12
        spacing: 4

        PlainText {
            objectName: "quoteText"
            width: parent.width
            text: card.text
            wrapMode: Text.Wrap
            color: card.labelColor
            font.family: "serif"
            font.italic: true
            font.pixelSize: Theme.callout.pixelSize
        }
        PlainText {
            objectName: "quoteAuthor"
            width: parent.width
            text: "\u2014 " + card.author
            wrapMode: Text.Wrap
            color: card.secondaryColor
            font: Theme.caption
        }
    }
}
