import QtQuick
import Wendrel.Ui

// One category of the legend: its symbol on a badge of its colour, its title, and its count of the total.
Item {
    id: row

    property color color
    property string symbol
    property string title
    property int value
    property int total
    property color labelColor: Theme.label
    property color secondaryColor: Theme.secondaryLabel

    implicitHeight: Math.max(badge.height, titleText.implicitHeight)
    implicitWidth: badge.width + 8 + titleText.implicitWidth + 4 + counts.width

    SoftTile {
        id: badge

        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        radius: 9
        tint: row.color

        Symbol {
            anchors.centerIn: parent
            name: row.symbol
            pointSize: 9
            color: "white"
        }
    }
    PlainText {
        id: titleText

        objectName: "legendTitle"
        anchors.verticalCenter: parent.verticalCenter
        x: badge.width + 8
        width: Math.max(0, row.width - x - 4 - counts.width)
        elide: Text.ElideRight
        text: row.title
        color: row.labelColor
        font: Theme.callout
    }
    Row {
        id: counts

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter

        PlainText {
            id: valueText

            objectName: "legendValue"
            text: row.value
            color: row.labelColor
            font: {
                const bold = Theme.monospacedDigits(Theme.callout);
                bold.bold = true;
                return bold;
            }
        }
        PlainText {
            anchors.baseline: valueText.baseline
            text: "/" + row.total
            color: row.secondaryColor
            font: Theme.monospacedDigits(Theme.caption)
        }
    }
}
