import QtQuick
import Wendrel.Ui
import Wendrel.Punctuality

// One column per weekday, all on one scale so that the fullest day fills the bar area: on-time meetings
// at the base, late ones on them, not-joined ones on top, and a flat grey capsule for a day without any.
Row {
    id: bars

    // Maps with label, onTime, late, notJoined and total, in order.
    property var days: []
    property int maxTotal: 1
    property color secondaryColor: Theme.secondaryLabel

    readonly property real columnWidth: days.length > 0 ? (width - spacing * (days.length - 1)) / days.length : 0

    spacing: 8

    Repeater {
        model: bars.days

        Column {
            id: column

            required property var modelData

            objectName: "dayColumn"
            width: bars.columnWidth
            height: bars.height
            spacing: 4

            Item {
                id: area

                readonly property real unit: height / Math.max(1, bars.maxTotal)

                function segmentHeight(count) {
                    return Math.max(4, count * unit - 1.5);
                }

                width: parent.width
                height: parent.height - label.height - column.spacing

                Column {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    spacing: 1.5

                    SoftTile {
                        objectName: "notJoinedSegment"
                        visible: column.modelData.notJoined >= 1
                        width: parent.width
                        height: area.segmentHeight(column.modelData.notJoined)
                        radius: 3
                        tint: ReportColors.notJoined
                    }
                    SoftTile {
                        objectName: "lateSegment"
                        visible: column.modelData.late >= 1
                        width: parent.width
                        height: area.segmentHeight(column.modelData.late)
                        radius: 3
                        tint: ReportColors.late
                    }
                    SoftTile {
                        objectName: "onTimeSegment"
                        visible: column.modelData.onTime >= 1
                        width: parent.width
                        height: area.segmentHeight(column.modelData.onTime)
                        radius: 3
                        tint: ReportColors.onTime
                    }
                    Rectangle {
                        objectName: "emptyDay"
                        visible: column.modelData.total === 0
                        width: parent.width
                        height: 3
                        radius: 1.5
                        color: Qt.rgba(bars.secondaryColor.r, bars.secondaryColor.g, bars.secondaryColor.b,
                                       bars.secondaryColor.a * 0.15)
                    }
                }
            }
            PlainText {
                id: label

                anchors.horizontalCenter: parent.horizontalCenter
                text: column.modelData.label
                color: bars.secondaryColor
                font: Theme.caption2
            }
        }
    }
}
