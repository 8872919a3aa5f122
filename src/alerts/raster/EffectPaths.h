#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

// Path building that QPainterPath does not offer directly.
namespace EffectPaths {

// A rounded rectangle with softened (continuous-curvature style) corners, starting at the top edge and
// running clockwise on a y-down screen. The corner blends over about 1.28 times the radius, so it looks
// like a circular corner of that radius but has no visible kink where the straight edge begins.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);

// Appends an arc of the given radius that is tangent to the line from the current point to
// tangent1End and to the line from tangent1End to tangent2End, preceded by a straight line from the
// current point to the arc's start. When the three points are collinear or the radius is zero it
// adds a line to tangent1End instead. The path must have a current point.
void addTangentArc(QPainterPath& path, QPointF tangent1End, QPointF tangent2End, double radius);

// The part of the path from its start up to `fraction` (0 to 1) of its total length, curves kept as
// curves. A fraction of 0 or less gives an empty path, 1 or more the whole path.
QPainterPath trimmed(const QPainterPath& path, double fraction);

} // namespace EffectPaths
