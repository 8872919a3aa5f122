import QtQuick
import Wendrel.Punctuality

// Where the panel shows a punctuality report: the report card, which asks the controller through
// `actions` for another period or to close the report.
PunctualityReportView {
    // `report` (a PunctualityReport, or null) and `actions` (PanelActions: showReport(period, startMsecs),
    // dismissReport()) come from the panel.
}
