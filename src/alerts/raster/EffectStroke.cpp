/*
 * Turns stroke settings given in points into Qt pens and strokes into fillable paths.
 */
#include "alerts/raster/EffectStroke.h"

#include "alerts/raster/PixelMath.h"

#include <QPainterPathStroker>

namespace EffectStroke {

QPen dashed(const QBrush& brush, double width, double dash, double gap, double phase) {
    QPen result = pen(brush, width);
    result.setDashPattern({dash / width, gap / width});
    const double period = dash + gap;
    // Phase 25 with dash 6, gap 4 and width 2 leaves half a period, an offset of 2.5 widths.
    result.setDashOffset(PixelMath::frac(phase / period) * period / width);
    return result;
}

QPainterPath outline(const QPainterPath& path, const QPen& pen) {
    QPainterPathStroker stroker(pen);
    return stroker.createStroke(path);
}

} // namespace EffectStroke
