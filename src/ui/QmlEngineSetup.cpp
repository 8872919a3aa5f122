#include "ui/QmlEngineSetup.h"

#include <QQmlEngine>
#include <QString>

void setUpQmlEngine(QQmlEngine& engine) {
    const QString modules = QStringLiteral("qrc:/qt/qml");
    if (!engine.importPathList().contains(modules))
        engine.addImportPath(modules);
}
