#include "panel/ui/PanelViews.h"

#include "panel/ui/PanelViewModel.h"
#include "ui/QmlEngineSetup.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace PanelViews {

QUrl panelViewSource() {
    return QUrl(QStringLiteral("qrc:/qt/qml/Wendrel/Panel/PanelView.qml"));
}

std::unique_ptr<QQuickItem> createPanelView(QQmlEngine& engine, const Setup& setup) {
    if (!setup.model || !setup.clock) {
        qWarning("Wendrel: the panel view needs a model and a clock");
        return nullptr;
    }
    setUpQmlEngine(engine);
    auto viewModel =
        std::make_unique<PanelViewModel>(*setup.model, *setup.clock, setup.timers, setup.callbacks.onResize);
    auto actions =
        std::make_unique<PanelActions>(*setup.model, setup.callbacks, *setup.clock, setup.services);

    QQmlComponent component(&engine, panelViewSource(), QQmlComponent::PreferSynchronous);
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("panel"), QVariant::fromValue<QObject*>(viewModel.get())},
         {QStringLiteral("actions"), QVariant::fromValue<QObject*>(actions.get())},
         {QStringLiteral("settingsModel"), QVariant::fromValue(setup.settingsModel)}}));
    auto* item = qobject_cast<QQuickItem*>(made.get());
    if (!item) {
        qWarning().noquote() << "Wendrel: cannot make the panel view:" << component.errorString();
        return nullptr;
    }
    made.release();
    viewModel.release()->setParent(item);
    actions.release()->setParent(item);
    return std::unique_ptr<QQuickItem>(item);
}

} // namespace PanelViews
