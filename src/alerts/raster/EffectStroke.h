#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QPen>

// Stroke styles of the effects and the pixel routines: butt caps and miter joins with limit 10 unless told
// otherwise.
namespace EffectStroke {

inline QPen pen(const QBrush& brush, double width, Qt::PenCapStyle cap = Qt::FlatCap) {
    QPen result(brush, width, Qt::SolidLine, cap, Qt::MiterJoin);
    result.setMiterLimit(10);
    return result;
}

// A dashed pen from lengths and phase in points (QPen counts both in line widths). The phase may be any
// size; it is reduced to one period first so that huge absolute times keep their precision.
QPen dashed(const QBrush& brush, double width, double dash, double gap, double phase);

// The area a stroke with `pen`'s width, caps, joins and dashes covers, as a path to fill. Useful when
// one stroke is drawn several times.
QPainterPath outline(const QPainterPath& path, const QPen& pen);

} // namespace EffectStroke
