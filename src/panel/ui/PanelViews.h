#pragma once

#include "panel/PanelCallbacks.h"
#include "panel/ui/PanelActions.h"

#include <QUrl>
#include <memory>

class Clock;
class PopoverModel;
class QObject;
class QQmlEngine;
class QQuickItem;
class TimerSource;

// The panel's content: PopoverView over a panel model, its actions reaching the controller's callbacks.
namespace PanelViews {

// What the content is made from. The model, the clock and the timers must outlive it.
struct Setup {
    PopoverModel* model = nullptr;
    PanelCallbacks callbacks;
    const Clock* clock = nullptr;
    // Moves the cards' relative times on; none: they stand at the time of the model's last change.
    TimerSource* timers = nullptr;
    PanelActions::Services services;
    // The settings section's model, handed to the section as it is; may be null.
    QObject* settingsModel = nullptr;
};

// Makes the Wendrel.Panel module, the Wendrel.Ui module it builds on and the report card's
// Wendrel.Punctuality module importable in `engine`.
void setUpEngine(QQmlEngine& engine);

QUrl popoverViewSource();

// PopoverView made in `engine` for `setup`, owning its view model and actions. Null, with a warning, if
// the view cannot be made.
std::unique_ptr<QQuickItem> createPopoverView(QQmlEngine& engine, const Setup& setup);

} // namespace PanelViews
