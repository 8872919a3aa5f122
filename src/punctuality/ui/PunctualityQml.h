#pragma once

class QQmlEngine;

// Makes the Wendrel.Punctuality module (PunctualityReportView, ReportContent, ShareCard, ...) and the
// Wendrel.Ui foundation importable in `engine`.
void setUpPunctualityQml(QQmlEngine& engine);
