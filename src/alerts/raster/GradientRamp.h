#pragma once

#include <QGradientStops>
#include <QRgb>
#include <cstddef>
#include <vector>

// A gradient's premultiplied colour by location, interpolated between the stops in premultiplied form
// as Qt's gradients are and padded beyond the ends: for shading computed row by row or pixel by pixel.
// Every routine that turns stops into colours goes through it, so they all agree to the level.
class GradientRamp {
public:
    explicit GradientRamp(const QGradientStops& stops);

    QRgb at(double location) const;

    // Where a table's entries lie: at the middle of `count` equal cells from 0 to 1 (entry i at
    // (i + 0.5) / count, for tables indexed by a location times count), or from 0 to 1 inclusive (entry
    // i at i / (count − 1), for tables indexed by a rounded location times count − 1).
    enum class Spacing { cellCentres, endToEnd };
    // The colours at `count` evenly spaced locations.
    std::vector<QRgb> table(std::size_t count, Spacing spacing) const;

private:
    struct Stop {
        double location;
        double alpha, red, green, blue; // premultiplied, 0…255
    };
    std::vector<Stop> stops_;
};
