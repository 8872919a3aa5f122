#pragma once

#include "panel/Panel.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>

class ClickOutsideWatcher;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class QVariantAnimation;

// The panel window: frameless, translucent, above other windows, with rounded corners and a soft shadow
// drawn in a margin around them, hosting the panel content (a Qt Quick item). It opens under the tray
// icon, with or without taking the keyboard, resizes to its content with the panel's slide motion
// keeping its top edge, and closes on a click elsewhere when allowed to: clicks on the panel and on the
// tray icon never count.
class PanelWindow final : public QObject, public Panel {
    Q_OBJECT
public:
    using ContentFactory = std::function<std::unique_ptr<QQuickItem>(QQmlEngine& engine)>;

    // The size used when the content has none.
    static constexpr QSizeF fallbackSize{280, 120};
    // A size change smaller than this in both directions leaves the window as it is.
    static constexpr double resizeTolerance = 0.5;
    // Room for the shadow around the panel, where the desktop composites translucent windows.
    static constexpr double shadowMargin = 18;

    // The content is made by `makeContent` in the window's own QML engine when the panel is first shown
    // (or its content first asked for): until then the program does without the QML types it loads and
    // the items it makes, some megabytes. With no factory, or when it makes nothing, the panel is empty
    // at the fallback size.
    explicit PanelWindow(ContentFactory makeContent, QObject* parent = nullptr);
    ~PanelWindow() override;

    void show(const QRect& anchor, bool takeFocus) override;
    void close() override;
    bool isShown() const override;
    void relayout() override;
    void setDismissesOnClickOutside(bool dismisses) override { dismissesOnClickOutside_ = dismisses; }
    bool dismissesOnClickOutside() const { return dismissesOnClickOutside_; }

    // The panel's rectangle on screen, without the shadow margin.
    QRectF frame() const { return frame_; }
    // The content's own size, or the fallback size.
    QSizeF fittingSize() const;
    bool isResizing() const;
    // Whether clicks elsewhere are seen as raw X input (else: the panel losing focus).
    bool watchesRawClicks() const;

    QQuickWindow& window() { return *window_; }
    // The content, made now when it was not yet.
    QQuickItem* content();

    // Handles a press of the pointer at `position` (global): closes the panel when it lies outside the
    // panel, the tray icon and the program's other windows, and clicks elsewhere dismiss the panel.
    void pointerPressed(QPoint position);

private slots:
    // Return or Enter that no control took: presses the content's button marked `defaultButton`.
    void pressDefaultButton();
    // Escape that no control took: closes the panel when clicks elsewhere would, that is when no alert
    // holds it open.
    void escapePressed();

private:
    void build();
    void makeContent();
    void applyFrame(const QRectF& frame);
    void focusLost();

    ContentFactory makeContent_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQuickItem> frameItem_;
    QQuickItem* content_ = nullptr;
    std::unique_ptr<ClickOutsideWatcher> watcher_;
    std::unique_ptr<QVariantAnimation> resize_;
    QRectF frame_;
    QRect anchor_;
    double margin_ = 0;
    bool dismissesOnClickOutside_ = true;
};
