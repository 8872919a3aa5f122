/*
 * Renders the panel view to an image in two passes: one instance is created only to learn the
 * content's implicit height, then a ViewSnapshot renders the same source at that size.
 */
#include "panel/ui/PanelSnapshot.h"

#include "panel/PanelCallbacks.h"
#include "panel/PanelModel.h"
#include "panel/ui/PanelActions.h"
#include "panel/ui/PanelViewModel.h"
#include "panel/ui/PanelViews.h"
#include "ui/QmlEngineSetup.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <cmath>
#include <memory>

namespace {

constexpr double panelWidth = 340;

} // namespace

ViewSnapshot::Result PanelSnapshot::render(PanelModel& model, const Clock& clock, bool dark, double scale) {
    // Without a timer source or callbacks, nothing ticks and the actions do nothing. Both objects
    // live on the stack and reach QML as plain pointers, so they are declared before the snapshot
    // and outlive its engine.
    PanelViewModel panel(model, clock, nullptr, {});
    PanelActions actions(model, PanelCallbacks{}, clock, PanelActions::Services{});
    const QVariantMap properties{{QStringLiteral("panel"), QVariant::fromValue<QObject*>(&panel)},
                                 {QStringLiteral("actions"), QVariant::fromValue<QObject*>(&actions)}};
    ViewSnapshot snapshot;
    setUpQmlEngine(snapshot.engine());
    QQmlComponent component(&snapshot.engine(), PanelViews::panelViewSource(),
                            QQmlComponent::PreferSynchronous);
    const std::unique_ptr<QObject> measured(component.createWithInitialProperties(properties));
    const auto* item = qobject_cast<const QQuickItem*>(measured.get());
    if (!item) {
        return {QImage(), QStringLiteral("cannot make the panel view: ") + component.errorString()};
    }
    SnapshotRequest shot;
    shot.source = PanelViews::panelViewSource();
    // Rounded up so that a fractional height is not cut: 200.2 becomes 201.
    shot.size = QSizeF(panelWidth, std::ceil(item->implicitHeight()));
    shot.scale = scale;
    shot.scheme = dark ? Theme::Scheme::Dark : Theme::Scheme::Light;
    shot.properties = properties;
    return snapshot.render(shot);
}
