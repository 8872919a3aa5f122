#pragma once

#include <QRect>

// The window that drops down under the tray icon and hosts the panel content.
class Panel {
public:
    virtual ~Panel() = default;

    // Shows the panel under `anchor` (the tray icon's geometry; empty when unknown). Without focus the
    // window is shown without being activated, so the keyboard stays with the application in front.
    virtual void show(const QRect& anchor, bool takeFocus) = 0;
    virtual void close() = 0;
    virtual bool isShown() const = 0;
    // Fits the window to its content's size.
    virtual void relayout() = 0;
    virtual void setDismissesOnClickOutside(bool dismisses) = 0;
};
