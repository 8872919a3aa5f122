#include "customeffects/ui/editor/EffectsEditorQml.h"

#include "ui/QmlEngineSetup.h"

#include <QQmlEngine>

// Generated with the module's type registrations; the module is linked statically and has no plugin.
void qml_register_types_Wendrel_Effects();

namespace EffectsEditorQml {

void setUp(QQmlEngine& engine) {
    static const bool registered = [] {
        qml_register_types_Wendrel_Effects();
        return true;
    }();
    Q_UNUSED(registered);
    setUpQmlEngine(engine);
}

QUrl viewSource() {
    return QUrl(QStringLiteral("qrc:/qt/qml/Wendrel/Effects/CustomEffectsView.qml"));
}

} // namespace EffectsEditorQml
