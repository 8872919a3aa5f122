#include "customeffects/ui/EditorSnapshot.h"

#include "customeffects/CustomEffectStore.h"
#include "customeffects/ui/CustomEffectsWindowController.h"
#include "customeffects/ui/editor/EffectsEditorQml.h"
#include "ui/QmlEngineSetup.h"

namespace {

// The demo's failing edit: a misspelt state field in the hazard tape's stripes, and the message the
// runtime gives for it.
constexpr const char* demoCorrect = "ctx.fillStyle = s.color.rgba(0.9 * s.intensity);";
constexpr const char* demoMisspelt = "ctx.fillStyle = s.colour.rgba(0.9 * s.intensity);";

int lineOf(const QString& text, const QString& part) {
    const qsizetype at = text.indexOf(part);
    return at < 0 ? 0 : static_cast<int>(text.left(at).count(QLatin1Char('\n'))) + 1;
}

void stageDemoEdit(CustomEffectsModel& model) {
    model.select(QString::fromLatin1(CustomEffectStore::hazardTapeExampleId));
    const QString edited =
        QString(model.draft()).replace(QLatin1String(demoCorrect), QLatin1String(demoMisspelt));
    model.setDraft(edited);
    model.runPreview();
}

} // namespace

namespace EditorSnapshot {

CustomEffectsModel::Preview failingPreview() {
    return [](const EffectChoice& choice, const CustomEffectsModel::FailureHandler& onFailure) {
        const QString source = choice.customEffect() ? choice.customEffect()->source : QString();
        onFailure(
            QStringLiteral("draw failed: Cannot read properties of undefined (reading 'rgba') (line %1)")
                .arg(lineOf(source, QLatin1String(demoMisspelt))));
    };
}

void stageDemo(CustomEffectsModel& model) {
    stageDemoEdit(model);
}

ViewSnapshot::Result render(CustomEffectsModel& model, bool dark, double scale) {
    ViewSnapshot snapshot;
    setUpQmlEngine(snapshot.engine());
    SnapshotRequest request;
    request.source = EffectsEditorQml::viewSource();
    request.size = QSizeF(CustomEffectsWindowController::width, CustomEffectsWindowController::height);
    request.scale = scale;
    request.scheme = dark ? Theme::Scheme::Dark : Theme::Scheme::Light;
    request.properties = {{QStringLiteral("editor"), QVariant::fromValue<QObject*>(&model)}};
    return snapshot.render(request);
}

} // namespace EditorSnapshot
