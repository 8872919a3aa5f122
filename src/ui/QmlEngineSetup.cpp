#include "ui/QmlEngineSetup.h"

#include <QQmlEngine>
#include <QString>

// Generated with the module's type registrations. The module is linked statically and has no plugin,
// so nothing else would pull the registrations into the program.
void qml_register_types_Wendrel_Ui();

void setUpQmlEngine(QQmlEngine& engine) {
    static const bool registered = [] {
        qml_register_types_Wendrel_Ui();
        return true;
    }();
    Q_UNUSED(registered);
    const QString modules = QStringLiteral("qrc:/qt/qml");
    if (!engine.importPathList().contains(modules))
        engine.addImportPath(modules);
}
