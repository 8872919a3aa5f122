#pragma once

#include "panel/PanelCallbacks.h"
#include "panel/ui/PanelActions.h"

#include <QUrl>
#include <memory>

class Clock;
class PanelModel;
class QObject;
class QQmlEngine;
class QQuickItem;
class TimerSource;

// The panel's content: PanelView over a panel model, its actions reaching the controller's callbacks.
namespace PanelViews {

// What the content is made from. The model, the clock and the timers must outlive it.
struct Setup {
    PanelModel* model = nullptr;
    PanelCallbacks callbacks;
    const Clock* clock = nullptr;
    // Moves the cards' relative times on; none: they stand at the time of the model's last change.
    TimerSource* timers = nullptr;
    PanelActions::Services services;
    // The settings section's model, handed to the section as it is; may be null.
    QObject* settingsModel = nullptr;
};

QUrl panelViewSource();

// PanelView made in `engine` for `setup`, owning its view model and actions. Null, with a warning, if
// the view cannot be made.
std::unique_ptr<QQuickItem> createPanelView(QQmlEngine& engine, const Setup& setup);

} // namespace PanelViews
