import QtQuick
import Wendrel.Ui
import Wendrel.Punctuality

// The report card in the panel: header with the report's icon, title, period and arrows to the
// neighbouring periods with meetings; the Day/Week switch; the report's content; the footer with sharing
// and the dismiss button. It holds no data: arrows and the switch ask `actions.showReport`, the dismiss
// button (or Return) `actions.dismissReport`, and the panel hands over the new report.
FocusScope {
    id: view

    // A PunctualityReport, or null.
    property var report: null
    // The controller's side: showReport("day"|"week", msecsSince1970 or -1) and dismissReport().
    property var actions: null
    // Milliseconds since 1970 of "now" for the period's label; the wall clock when not set.
    property double now: -1

    readonly property ReportCardModel card: ReportCardModel {
        report: view.report
        now: view.now
    }
    readonly property ReportSharing sharing: ReportSharing {
        model: view.card
        card: shareCard
    }

    signal navigate(string period, double start)
    signal dismiss()

    function navigateTo(period, start) {
        navigate(period, start);
        if (actions)
            actions.showReport(period.toLowerCase(), start);
    }
    function dismissReport() {
        dismiss();
        if (actions)
            actions.dismissReport();
    }

    implicitWidth: 320
    implicitHeight: column.implicitHeight
    focus: true
    Keys.onReturnPressed: dismissReport()
    Keys.onEnterPressed: dismissReport()

    Column {
        id: column

        width: view.width
        spacing: 12

        Item {
            width: column.width
            height: Math.max(icon.height, titles.implicitHeight)

            SoftTile {
                id: icon

                objectName: "reportIcon"
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                radius: 15
                tint: view.card.scheduled ? Theme.orange : Theme.blue

                Symbol {
                    anchors.centerIn: parent
                    name: view.card.iconSymbol
                    pointSize: 15
                    color: "white"
                }
            }
            Column {
                id: titles

                anchors.verticalCenter: parent.verticalCenter
                x: icon.width + 10
                width: arrows.x - x - 10
                spacing: 1

                PlainText {
                    objectName: "reportTitle"
                    width: parent.width
                    elide: Text.ElideRight
                    text: view.card.title
                    color: Theme.label
                    font: Theme.headline
                }
                PlainText {
                    objectName: "periodLabel"
                    width: parent.width
                    elide: Text.ElideRight
                    text: view.card.periodLabel
                    color: Theme.secondaryLabel
                    font: Theme.subheadline
                }
            }
            Row {
                id: arrows

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                PeriodArrow {
                    objectName: "previousArrow"
                    symbol: "chevron.left"
                    target: view.card.previous
                    help: "Previous"
                    onNavigate: target => view.navigateTo(view.card.period, target)
                }
                PeriodArrow {
                    objectName: "nextArrow"
                    symbol: "chevron.right"
                    target: view.card.next
                    help: "Next"
                    onNavigate: target => view.navigateTo(view.card.period, target)
                }
            }
        }
        PeriodPicker {
            objectName: "periodPicker"
            width: column.width
            period: view.card.period
            onChosen: period => view.navigateTo(period, view.card.start)
        }
        ReportContent {
            id: content

            objectName: "reportContent"
            width: column.width
            card: view.card

            // A report of another period or start comes in fading, from 4 points lower.
            property string shownKey: view.card.contentKey
            property string firstKey: ""

            onShownKeyChanged: {
                if (firstKey === "")
                    firstKey = shownKey;
                else
                    replaced.restart();
            }
            ParallelAnimation {
                id: replaced

                NumberAnimation {
                    target: content
                    property: "opacity"
                    from: 0
                    to: 1
                    duration: 220
                    easing.type: Easing.OutCubic
                }
                NumberAnimation {
                    target: contentOffset
                    property: "y"
                    from: 4
                    to: 0
                    duration: 220
                    easing.type: Easing.OutCubic
                }
            }
            transform: Translate {
                id: contentOffset
            }
        }
        ReportFooter {
            objectName: "reportFooter"
            width: column.width
            card: view.card
            sharing: view.sharing
            onDismiss: view.dismissReport()
        }
    }

    // The share card, laid out but clipped away: the sharing takes its picture from here.
    Item {
        width: 0
        height: 0
        clip: true

        ShareCard {
            id: shareCard

            objectName: "shareCard"
            width: 400
            height: implicitHeight
            report: view.report
            now: view.now
        }
    }
}
