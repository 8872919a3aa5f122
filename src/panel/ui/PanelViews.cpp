#include "panel/ui/PanelViews.h"

#include "panel/ui/PopoverViewModel.h"
#include "punctuality/ui/PunctualityQml.h"
#include "ui/QmlEngineSetup.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

// Generated with the module's type registrations. The module is linked statically and has no plugin,
// so nothing else would pull the registrations into the program.
void qml_register_types_Wendrel_Panel();

namespace PanelViews {

void setUpEngine(QQmlEngine& engine) {
    static const bool registered = [] {
        qml_register_types_Wendrel_Panel();
        return true;
    }();
    Q_UNUSED(registered);
    setUpQmlEngine(engine);
    // The report card that the panel shows in its report place.
    setUpPunctualityQml(engine);
}

QUrl popoverViewSource() {
    return QUrl(QStringLiteral("qrc:/qt/qml/Wendrel/Panel/PopoverView.qml"));
}

std::unique_ptr<QQuickItem> createPopoverView(QQmlEngine& engine, const Setup& setup) {
    if (!setup.model || !setup.clock) {
        qWarning("Wendrel: the panel view needs a model and a clock");
        return nullptr;
    }
    setUpEngine(engine);
    auto viewModel = std::make_unique<PopoverViewModel>(*setup.model, *setup.clock, setup.timers,
                                                        setup.callbacks.onResize);
    auto actions =
        std::make_unique<PanelActions>(*setup.model, setup.callbacks, *setup.clock, setup.services);

    QQmlComponent component(&engine, popoverViewSource(), QQmlComponent::PreferSynchronous);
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
