#include "app/PanelContentFactory.h"

#include "app/Application.h"
#include "customeffects/EffectSelection.h"
#include "panel/ui/PanelViews.h"
#include "presence/MeetingPresence.h"

#include <QQuickItem>

PanelWindow::ContentFactory PanelContentFactory::make(Application& app, PanelModel& model,
                                                      const PanelCallbacks& callbacks,
                                                      QObject* settingsModel) {
    PanelViews::Setup setup;
    setup.model = &model;
    setup.callbacks = callbacks;
    setup.clock = &app.clock();
    setup.timers = &app.timers();
    setup.services.requestAccessibility = [&app] { MeetingPresence::requestAccess(app.presenceBackend()); };
    setup.services.effectChoice = [&app](const QString& text) {
        return EffectSelection(app.settings(), app.customEffects()).choice(text);
    };
    setup.settingsModel = settingsModel;
    return [setup](QQmlEngine& engine) { return PanelViews::createPanelView(engine, setup); };
}
