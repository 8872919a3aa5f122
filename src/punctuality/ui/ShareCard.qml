import QtQuick
import Wendrel.Ui
import Wendrel.Punctuality

// The picture that leaves the program: the report's content under a branded header and over a credit
// line, 400 points wide on a cream-to-white ground, always in the light scheme.
Rectangle {
    id: shareCard

    // A PunctualityReport, or null.
    property var report: null
    // Milliseconds since 1970 of "now" for the period's label; the wall clock when not set.
    property double now: -1

    readonly property ReportCardModel card: ReportCardModel {
        report: shareCard.report
        now: shareCard.now
    }

    width: 400
    implicitWidth: 400
    implicitHeight: column.implicitHeight + 44
    gradient: Gradient {
        GradientStop {
            position: 0
            color: Qt.rgba(1.0, 0.97, 0.93, 1)
        }
        GradientStop {
            position: 1
            color: "white"
        }
    }

    Column {
        id: column

        x: 22
        y: 22
        width: shareCard.width - 44
        spacing: 16

        Row {
            spacing: 10

            SoftTile {
                width: 34
                height: 34
                radius: 9
                anchors.verticalCenter: parent.verticalCenter
                tint: Theme.orange

                Symbol {
                    anchors.centerIn: parent
                    name: "light.beacon.max.fill"
                    pointSize: 16
                    color: "white"
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1

                PlainText {
                    objectName: "shareTitle"
                    text: shareCard.card.shareTitle
                    color: ReportColors.lightLabel
                    font: Theme.headline
                }
                PlainText {
                    objectName: "sharePeriod"
                    text: shareCard.card.periodLabel
                    color: ReportColors.lightSecondaryLabel
                    font: Theme.subheadline
                }
            }
        }
        ReportContent {
            width: column.width
            card: shareCard.card
            labelColor: ReportColors.lightLabel
            secondaryColor: ReportColors.lightSecondaryLabel
            tertiaryColor: ReportColors.lightTertiaryLabel
        }
        Rectangle {
            width: column.width
            height: 1
            color: ReportColors.lightSeparator
        }
        Item {
            width: column.width
            height: Math.max(credit.implicitHeight, link.implicitHeight)

            PlainText {
                id: credit

                width: parent.width - link.implicitWidth - 12
                // In a wide font the sentence wraps rather than losing its end.
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: "Tracked with Wendrel, the meeting siren for your computer"
                color: ReportColors.lightSecondaryLabel
                font: Theme.caption2
            }
            PlainText {
                id: link

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: shareCard.card.downloadText
                color: Theme.orange
                font: Theme.caption2
            }
        }
    }
}
