import QtQuick
import Wendrel.Onboarding
import Wendrel.Ui

// Three tiles joined by dashed arrows: where the information comes from, Wendrel, and what follows.
// Each tile is {symbol, label, tint}.
Row {
    id: flow

    property var tiles: []

    spacing: 10

    Repeater {
        model: flow.tiles

        Row {
            id: entry

            required property var modelData
            required property int index

            spacing: 10

            DashedArrow {
                visible: entry.index > 0
                width: 38
                height: 64
                color: Qt.rgba(Theme.secondaryLabel.r, Theme.secondaryLabel.g, Theme.secondaryLabel.b, 0.6)
            }

            Column {
                spacing: 8

                Item {
                    width: 64
                    height: 64
                    anchors.horizontalCenter: parent.horizontalCenter

                    // The tile's soft shadow in its tint, 3 points down.
                    Repeater {
                        model: 4

                        Rectangle {
                            required property int index

                            x: -index * 1.5
                            y: 3 - index * 1.5
                            width: 64 + index * 3
                            height: 64 + index * 3
                            radius: 16 + index * 1.5
                            color: Qt.rgba(entry.modelData.tint.r, entry.modelData.tint.g,
                                           entry.modelData.tint.b, 0.35 / (index + 2))
                        }
                    }
                    SoftTile {
                        anchors.fill: parent
                        radius: 16
                        tint: entry.modelData.tint
                        topColor: Qt.rgba(entry.modelData.tint.r, entry.modelData.tint.g, entry.modelData.tint.b,
                                          0.85)
                    }
                    Symbol {
                        anchors.centerIn: parent
                        name: entry.modelData.symbol
                        pointSize: 28
                        color: "white"
                    }
                }
                PlainText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: entry.modelData.label
                    font: Theme.font(Theme.caption.pixelSize, Font.Medium)
                    color: Theme.secondaryLabel
                    wrapMode: Text.NoWrap
                }
            }
        }
    }
}
