#include "app/PanelReplay.h"

#include "app/simulation/Simulation.h"
#include "common/SettingsKeys.h"

#include <QTemporaryDir>

bool PanelReplay::run(const std::function<void(const PanelModel&)>& atEnd) const {
    const QTemporaryDir effects;
    Simulation::Setup setup;
    setup.from = at - lead;
    setup.to = at;
    setup.calendar = calendar;
    setup.settings = {{QString::fromLatin1(SettingsKeys::calendarSources), calendarSources},
                      {QString::fromLatin1(SettingsKeys::calendarUserAddresses), calendarUserAddresses}};
    setup.prepare = prepare;
    setup.effectsFolder = effects.path();
    return Simulation(setup).run([](const QJsonObject&) {}, nullptr, atEnd);
}
