import QtQuick
import Wendrel.Ui
import Wendrel.Punctuality

// The ring chart of a period's meetings with the on-time share in its middle.
Item {
    id: donut

    property int onTime
    property int late
    property int notJoined
    property string percentText
    property color labelColor: Theme.label
    property color secondaryColor: Theme.secondaryLabel

    implicitWidth: 96
    implicitHeight: 96

    DonutRing {
        objectName: "ring"
        anchors.fill: parent
        onTime: donut.onTime
        late: donut.late
        notJoined: donut.notJoined
        trackColor: Qt.rgba(donut.secondaryColor.r, donut.secondaryColor.g, donut.secondaryColor.b,
                            donut.secondaryColor.a * 0.12)
    }
    Column {
        anchors.centerIn: parent

        PlainText {
            objectName: "percent"
            anchors.horizontalCenter: parent.horizontalCenter
            text: donut.percentText
            color: donut.labelColor
            font: Theme.font(22, Font.Bold)
        }
        PlainText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "on time"
            color: donut.secondaryColor
            font: Theme.caption2
        }
    }
}
