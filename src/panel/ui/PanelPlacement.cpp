#include "panel/ui/PanelPlacement.h"

#include <algorithm>

QRectF PanelPlacement::frame(QSizeF size) const {
    const double width = size.width();
    const double height = size.height();
    std::optional<QRectF> under = anchor && !anchor->isEmpty() ? anchor : std::nullopt;
    if (!under && pointer) {
        under = QRectF(*pointer, QSizeF(0, 0));
    }

    double x = 0;
    double y = 0;
    if (under) {
        x = under->center().x() - width / 2;
        const bool atBottom = under->center().y() > screen.center().y();
        y = atBottom ? under->top() - gap - height : under->bottom() + gap;
    } else {
        x = available.right() - width;
        y = available.top() + gap;
    }
    x = std::max(x, available.left() + margin);
    x = std::min(x, available.right() - width - margin);
    // Never past the bottom of the available area, where its buttons could not be reached; the top wins
    // for a panel taller than the area.
    if (y + height > available.bottom()) {
        y = std::max(available.bottom() - height, available.top());
    }
    return QRectF(x, y, width, height);
}
