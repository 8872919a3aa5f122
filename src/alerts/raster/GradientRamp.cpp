/*
 * Converts the stops once into premultiplied channels, so that at() only finds the enclosing pair
 * and blends it, and table() samples at() at regular locations. The search takes the stops in the
 * order given, so they must ascend by location.
 */
#include "alerts/raster/GradientRamp.h"

GradientRamp::GradientRamp(const QGradientStops& stops) {
    stops_.reserve(static_cast<std::size_t>(stops.size()));
    for (const auto& [location, color] : stops) {
        const double alpha = color.alphaF();
        stops_.push_back({location, 255 * alpha, 255 * alpha * color.redF(), 255 * alpha * color.greenF(),
                          255 * alpha * color.blueF()});
    }
}

QRgb GradientRamp::at(double location) const {
    if (stops_.empty()) {
        return 0;
    }
    // Adding 0.5 before the cast rounds to nearest, as channels are not negative.
    const auto pack = [](double a, double r, double g, double b) {
        return qRgba(static_cast<int>(r + 0.5), static_cast<int>(g + 0.5), static_cast<int>(b + 0.5),
                     static_cast<int>(a + 0.5));
    };
    if (location <= stops_.front().location) {
        const Stop& s = stops_.front();
        return pack(s.alpha, s.red, s.green, s.blue);
    }
    std::size_t next = 1;
    // Strictly less: where two stops share a location, that exact location takes the first one's
    // colour and anything beyond blends from the second.
    while (next < stops_.size() && stops_[next].location < location) {
        ++next;
    }
    if (next == stops_.size()) {
        const Stop& s = stops_.back();
        return pack(s.alpha, s.red, s.green, s.blue);
    }
    const Stop& from = stops_[next - 1];
    const Stop& to = stops_[next];
    const double span = to.location - from.location;
    // Between stops at 0.2 and 0.6, location 0.3 gives part 0.25.
    const double part = span > 0 ? (location - from.location) / span : 1;
    const auto lerp = [part](double a, double b) { return a + (b - a) * part; };
    return pack(lerp(from.alpha, to.alpha), lerp(from.red, to.red), lerp(from.green, to.green),
                lerp(from.blue, to.blue));
}

std::vector<QRgb> GradientRamp::table(std::size_t count, Spacing spacing) const {
    std::vector<QRgb> colors(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double index = static_cast<double>(i);
        // Four entries lie at 0.125, 0.375, 0.625, 0.875 or at 0, 1/3, 2/3, 1; endToEnd needs
        // count ≥ 2.
        colors[i] = at(spacing == Spacing::cellCentres ? (index + 0.5) / static_cast<double>(count)
                                                       : index / static_cast<double>(count - 1));
    }
    return colors;
}
