import QtQuick
import Wendrel.Ui
import Wendrel.Punctuality

// What a report says, shared by the report card and the share card: the quotation, then either the
// no-meetings text or the ring with its legend, the weekday bars of a week, and the footnote.
Column {
    id: content

    required property ReportCardModel card
    property color labelColor: Theme.label
    property color secondaryColor: Theme.secondaryLabel
    property color tertiaryColor: Theme.tertiaryLabel

    spacing: 14

    QuoteCard {
        width: content.width
        text: content.card.quoteText
        author: content.card.quoteAuthor
        funny: content.card.quoteFunny
        labelColor: content.labelColor
        secondaryColor: content.secondaryColor
    }
    PlainText {
        objectName: "noMeetings"
        visible: content.card.total === 0
        width: content.width
        wrapMode: Text.Wrap
        text: content.card.noMeetingsText
        color: content.secondaryColor
        font: Theme.callout
    }
    Row {
        id: chart

        objectName: "chart"
        visible: content.card.total > 0
        width: content.width
        spacing: 16

        Donut {
            id: donut

            objectName: "donut"
            width: 96
            height: 96
            onTime: content.card.onTime
            late: content.card.late
            notJoined: content.card.notJoined
            percentText: content.card.percentText
            labelColor: content.labelColor
            secondaryColor: content.secondaryColor
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: chart.width - donut.width - chart.spacing
            spacing: 8

            LegendRow {
                width: parent.width
                color: ReportColors.onTime
                symbol: "checkmark"
                title: "On time"
                value: content.card.onTime
                total: content.card.total
                labelColor: content.labelColor
                secondaryColor: content.secondaryColor
            }
            LegendRow {
                objectName: "lateRow"
                width: parent.width
                color: ReportColors.late
                symbol: "clock"
                title: content.card.lateTitle
                value: content.card.late
                total: content.card.total
                labelColor: content.labelColor
                secondaryColor: content.secondaryColor
            }
            LegendRow {
                width: parent.width
                color: ReportColors.notJoined
                symbol: "xmark"
                title: "Not joined"
                value: content.card.notJoined
                total: content.card.total
                labelColor: content.labelColor
                secondaryColor: content.secondaryColor
            }
        }
    }
    WeekBars {
        objectName: "weekBars"
        visible: content.card.total > 0 && content.card.weekly
        width: content.width
        height: 86
        days: content.card.bars
        maxTotal: content.card.maxTotal
        secondaryColor: content.secondaryColor
    }
    PlainText {
        objectName: "footnote"
        visible: content.card.total > 0
        width: content.width
        wrapMode: Text.Wrap
        text: content.card.footnote
        color: content.tertiaryColor
        font: Theme.caption2
    }
}
