#pragma once

#include "panel/ui/PanelWindow.h"

class Application;
class PanelModel;
class QObject;
struct PanelCallbacks;

// The panel window's content in the tray program: PanelView over the controller's model, its actions
// reaching the controller's callbacks, the program's clock and timers moving its times on, and the
// accessibility request and effect previews going to the program's presence backend and effects.
namespace PanelContentFactory {

// `settingsModel` is handed to the settings section as it is; it may be null and must outlive the panel.
PanelWindow::ContentFactory make(Application& app, PanelModel& model, const PanelCallbacks& callbacks,
                                 QObject* settingsModel = nullptr);

} // namespace PanelContentFactory
