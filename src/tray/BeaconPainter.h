#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <optional>

class QPainter;

// The coloured beacon of the tray icon during an alert: a lamp dome on a plinth that glows towards the
// viewer and throws a beam sideways as it turns. The geometry is laid out for a 28 × 20 point box.
namespace BeaconPainter {

inline constexpr QSizeF imageSize{28, 20};

// Draws the beacon in `color` into `rect`. `angleDegrees` is the lamp's turn (0 faces the viewer, 90 throws
// the beam to the right, 270 to the left); without one the lamp stands dark, with neither glow, beam nor
// highlight.
void draw(QPainter& painter, const QRectF& rect, const QColor& color, std::optional<double> angleDegrees);

// The 28 × 20 point beacon on a transparent image at `devicePixelRatio`.
QImage image(const QColor& color, std::optional<double> angleDegrees, qreal devicePixelRatio);

} // namespace BeaconPainter
