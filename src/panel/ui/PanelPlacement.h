#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Where the panel goes: centred under the tray icon (above it when the icon sits in the lower half of its
// screen, as in a bottom panel), else under the pointer, else in the top right corner of the available
// area; always kept `margin` points inside the available area horizontally, the right edge winning when
// the panel is too wide for both, and never past the bottom of the available area, its top winning when
// the panel is too tall.
struct PanelPlacement {
    static constexpr double gap = 6;
    static constexpr double margin = 8;

    // The tray icon's rectangle on screen, when the tray reports one.
    std::optional<QRectF> anchor;
    // The pointer, when the icon's rectangle is unknown.
    std::optional<QPointF> pointer;
    // The screen's whole area and the part that panels leave free, of the screen holding the anchor or the
    // pointer (the primary screen without either).
    QRectF screen;
    QRectF available;

    // The panel's rectangle for a panel of `size`.
    QRectF frame(QSizeF size) const;
};
