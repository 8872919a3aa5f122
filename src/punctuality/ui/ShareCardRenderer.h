#pragma once

#include "common/Instant.h"
#include "punctuality/PunctualityReport.h"
#include "ui/Theme.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

// Draws views of a report offscreen: the share card (400 points wide, always light, at the shared
// picture's scale) and the report card as the panel shows it. Needs Qt Quick's software renderer, chosen
// before the first Qt Quick window (ViewSnapshot::useSoftwareRenderer).
namespace ShareCardRenderer {

struct Result {
    QImage image; // empty on failure
    QString error;
};

QUrl shareCardSource();

// The share card of `report` as seen at `now`, 800 pixels wide and as high as its content. `desktop` is
// the scheme the desktop is in, which the card does not follow.
Result render(const PunctualityReport& report, Instant now, Theme::Scheme desktop = Theme::Scheme::Light);

// The report card as the panel shows it, with the panel's margin, `width` points wide and as high as its
// content.
Result renderReportView(const PunctualityReport& report, Instant now, Theme::Scheme scheme, qreal width,
                        qreal scale);

} // namespace ShareCardRenderer
