#pragma once

#include <QColor>
#include <QConicalGradient>
#include <QGradientStops>
#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

// Gradient building shared by the effect routines.
namespace EffectShading {

// Colours spread evenly from location 0 to 1.
QGradientStops evenly(const QList<QColor>& colors);

// A conic (angular) gradient whose locations run clockwise on a y-down screen, location 0 at
// `startAngle` radians measured clockwise from three o'clock. QConicalGradient runs the other way, so
// the stops are mirrored onto it.
QConicalGradient conic(QPointF centre, double startAngle, const QGradientStops& stops);

// Fills `area` with the same clockwise conic gradient as conic(), drawn as a fan of flat-coloured wedges,
// each narrow enough that its colour differs from its neighbours' by less than one 8-bit step. Parts of
// the turn where the gradient is fully transparent are skipped, so a gradient that is visible over a
// quarter turn only costs a quarter of the area. Qt's own conical gradient computes an arctangent per
// pixel, which is far slower over a whole screen.
void fillConic(QPainter& painter, const QRectF& area, QPointF centre, double startAngle,
               const QGradientStops& stops);

} // namespace EffectShading
