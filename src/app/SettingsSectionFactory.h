#pragma once

class Application;
class QObject;
struct PanelCallbacks;

// The settings section's model in the tray program: the effect picker previewing through the
// controller, the autostart registration of this desktop, the sharing row on the program's clipboard and timers,
// and the Calendars list with the desktop's file chooser.
namespace SettingsSectionFactory {

// A model without a parent: the caller gives it one that outlives the views showing it.
QObject* make(Application& app, const PanelCallbacks& callbacks);

} // namespace SettingsSectionFactory
