#include "punctuality/ui/PunctualityQml.h"

#include "ui/QmlEngineSetup.h"

#include <QtGlobal>

// Generated with the module's type registrations; the module is linked statically without a plugin.
void qml_register_types_Wendrel_Punctuality();

void setUpPunctualityQml(QQmlEngine& engine) {
    setUpQmlEngine(engine);
    static const bool registered = [] {
        qml_register_types_Wendrel_Punctuality();
        return true;
    }();
    Q_UNUSED(registered);
}
