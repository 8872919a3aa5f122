#pragma once

#include "common/Instant.h"
#include "punctuality/PunctualityReport.h"

#include <QString>

// What `wendrel report` writes of a report's sharing: the share card as a PNG file, the HTML document
// around the same PNG bytes, and the caption on standard output.
struct ReportShareOutput {
    QString image; // PNG file, or empty
    QString html;  // HTML file, or empty
    bool caption = false;

    bool wanted() const { return !image.isEmpty() || !html.isEmpty() || caption; }
    // Writes what was asked for; the exit code.
    int write(const PunctualityReport& report, Instant now) const;
};
