#include "customeffects/ui/editor/EffectsEditorQml.h"

#include "ui/QmlEngineSetup.h"

#include <QQmlEngine>

namespace EffectsEditorQml {

QUrl viewSource() {
    return QUrl(QStringLiteral("qrc:/qt/qml/Wendrel/Effects/CustomEffectsView.qml"));
}

} // namespace EffectsEditorQml
