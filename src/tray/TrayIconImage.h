#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

// The picture in the tray: the idle beacon symbol in the panel's text colour, or the drawn beacon in an
// alert's colour, optionally followed by the countdown text. 20 points high; the idle symbol is 20 points
// wide, the drawn beacon 28, and the countdown widens the image by its text.
struct TrayIconImage {
    static constexpr qreal height = 20;
    static constexpr qreal idleWidth = 20;
    static constexpr const char* idleSymbol = "light.beacon.max.fill";

    std::optional<QColor> beaconColor; // none: the idle symbol
    std::optional<double> angle;       // the beacon's turn in degrees; none: standing still
    QString countdown;                 // " 2m"; empty for none
    bool dark = false;                 // the scheme the idle symbol and the text follow

    QImage render(qreal devicePixelRatio) const;

    bool operator==(const TrayIconImage&) const = default;
};
