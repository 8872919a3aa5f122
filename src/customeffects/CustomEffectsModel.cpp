#include "customeffects/CustomEffectsModel.h"

#include "alerts/AlertEffect.h"
#include "common/ClipboardItem.h"
#include "common/Settings.h"
#include "common/SystemServices.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/EffectExamples.h"
#include "customeffects/EffectSelection.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUuid>
#include <QVariantMap>

namespace {

const char scriptTemplateSource[] = R"js(// Wendrel effect: describe it here.
Wendrel.register({
  name: "My effect",
  mode: "2d",

  draw(ctx, s) {
    // A glowing frame that thickens as the meeting nears and pulses once it has started.
    const line = 6 + 18 * s.progress + (s.critical ? 10 * Math.abs(Math.sin(6 * s.t)) : 0);
    ctx.strokeStyle = s.color.rgba(0.9 * s.intensity);
    ctx.shadowColor = s.color.rgba(1);
    ctx.shadowBlur = 30;
    ctx.lineWidth = line;
    ctx.strokeRect(line / 2, line / 2, s.width - line, s.height - line);
  },
});
)js";

const QString fence = QStringLiteral("```");

// The text after its first line break ("\n", "\r\n" or "\r"), or the text itself when it has none.
QString afterFirstLine(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n')) {
            return text.mid(i + 1);
        }
        if (text.at(i) == QLatin1Char('\r')) {
            const bool crlf = i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n');
            return text.mid(i + (crlf ? 2 : 1));
        }
    }
    return text;
}

} // namespace

QString CustomEffectsModel::scriptTemplate() {
    return QString::fromUtf8(scriptTemplateSource);
}

QString CustomEffectsModel::scriptFromPastedText(const QString& text) {
    QString code = text;
    const qsizetype first = text.indexOf(fence);
    const qsizetype last = text.lastIndexOf(fence);
    if (first >= 0 && first + fence.size() <= last) {
        // The opening fence's line holds the language tag ("javascript"), if any.
        code = afterFirstLine(text.mid(first + fence.size(), last - first - fence.size()));
    }
    return code.trimmed() + QLatin1Char('\n');
}

int CustomEffectsModel::lineNamedBy(const QString& message) {
    static const QRegularExpression line(QStringLiteral("\\(line (\\d{1,9})\\)\\s*$"));
    const QRegularExpressionMatch match = line.match(message);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

CustomEffectsModel::CustomEffectsModel(CustomEffectStore& store, Settings& settings, SystemServices& services,
                                       Preview preview, QObject* parent)
    : QObject(parent)
    , store_(store)
    , settings_(settings)
    , services_(services)
    , preview_(std::move(preview))
    , effects_(store.all()) {
    if (!effects_.isEmpty()) {
        select(effects_.constFirst().id);
    }
    shownTitle_ = title();
    shownModified_ = isModified();
}

QString CustomEffectsModel::title() const {
    if (!selectedId_) {
        return QStringLiteral("New effect");
    }
    const CustomEffect* effect = find(*selectedId_);
    return effect ? effect->name : *selectedId_;
}

const CustomEffect* CustomEffectsModel::find(const QString& id) const {
    for (const CustomEffect& effect : effects_) {
        if (effect.id == id) {
            return &effect;
        }
    }
    return nullptr;
}

QVariantList CustomEffectsModel::effectRows() const {
    QVariantList rows;
    for (const CustomEffect& effect : effects_) {
        rows.append(QVariantMap{{QStringLiteral("id"), effect.id},
                                {QStringLiteral("name"), effect.name},
                                {QStringLiteral("summary"), effect.summary()}});
    }
    return rows;
}

void CustomEffectsModel::select(const std::optional<QString>& id) {
    load(id);
    emit opened();
}

void CustomEffectsModel::load(const std::optional<QString>& id) {
    setSelectedId(id);
    const CustomEffect* effect = id ? find(*id) : nullptr;
    const QString source = effect ? effect->source : QString();
    setDraftAndOpened(source, source);
    setError(id ? store_.lastError(*id) : std::nullopt);
    setStatus(std::nullopt);
    notifyDerived();
}

void CustomEffectsModel::newEffect() {
    setSelectedId(std::nullopt);
    setDraftAndOpened(scriptTemplate(), scriptTemplate());
    setError(std::nullopt);
    setStatus(QStringLiteral("New effect: paste code from your AI assistant, or edit this template."));
    notifyDerived();
    emit opened();
}

void CustomEffectsModel::setDraft(const QString& draft) {
    if (draft_ == draft) {
        return;
    }
    draft_ = draft;
    emit draftChanged();
    notifyDerived();
}

void CustomEffectsModel::pasteFromClipboard() {
    const std::optional<QString> text = services_.clipboardText();
    if (!text || text->isEmpty()) {
        setStatus(QStringLiteral("The clipboard has no text."));
        return;
    }
    // The store saves no larger script. Every character takes at least one byte, so a text with more
    // characters than the limit is refused before it is encoded.
    if (text->size() > CustomEffect::maximumSourceBytes ||
        text->toUtf8().size() > CustomEffect::maximumSourceBytes) {
        setStatus(
            QStringLiteral("The clipboard holds more text than an effect script can have (%1 KB at most).")
                .arg(CustomEffect::maximumSourceBytes / 1024));
        return;
    }
    setDraft(scriptFromPastedText(*text));
    setStatus(QStringLiteral("Pasted. Press Preview to try it."));
}

void CustomEffectsModel::runPreview() {
    setError(std::nullopt);
    setStatus(QStringLiteral("Previewing on screen…"));
    const QString id =
        QLatin1String(previewIdPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8);
    if (!preview_) {
        return;
    }
    preview_(EffectChoice::custom(CustomEffect::fromSource(id, draft_)),
             [self = QPointer(this)](const QString& message) {
                 if (self) {
                     self->setError(message);
                     self->setStatus(std::nullopt);
                 }
             });
}

void CustomEffectsModel::save() {
    if (!draft_.contains(QStringLiteral("Wendrel.register"))) {
        setError(
            QStringLiteral("This doesn't look like a Wendrel effect: it must call Wendrel.register({ … })."));
        return;
    }
    const CustomEffectStore::SaveResult saved = store_.save(draft_, selectedId_);
    if (!saved) {
        setError(QStringLiteral("Couldn't save: ") + saved.error);
        return;
    }
    setEffects(store_.all());
    // The same script stays in the editor, with its edit history.
    load(saved.effect->id);
    setStatus(
        QStringLiteral("Saved “%1”. It's now in Settings → Alert effect → Custom.").arg(saved.effect->name));
}

void CustomEffectsModel::deleteSelected() {
    if (!selectedId_) {
        return;
    }
    const QString id = *selectedId_;
    store_.remove(id);
    if (EffectSelection(settings_, store_).stored() == QLatin1String(EffectSelection::customPrefix) + id) {
        settings_.setAlertEffect(AlertEffects::id(AlertEffects::defaultEffect));
    }
    setEffects(store_.all());
    select(effects_.isEmpty() ? std::nullopt : std::optional(effects_.constFirst().id));
}

void CustomEffectsModel::copyPrompt() {
    services_.writeClipboard(ClipboardItem::text(EffectExamples::aiPrompt()));
    setStatus(QStringLiteral("AI prompt copied. Paste it into ChatGPT or Claude, describe your effect, then "
                             "paste the code back here."));
}

void CustomEffectsModel::revealFolder() {
    services_.revealFolder(store_.directory());
}

void CustomEffectsModel::reload() {
    setEffects(store_.all());
    notifyDerived();
}

void CustomEffectsModel::setEffects(QList<CustomEffect> effects) {
    if (effects_ == effects) {
        return;
    }
    effects_ = std::move(effects);
    emit effectsChanged();
}

void CustomEffectsModel::setSelectedId(const std::optional<QString>& id) {
    if (selectedId_ == id) {
        return;
    }
    selectedId_ = id;
    emit selectionChanged();
}

void CustomEffectsModel::setDraftAndOpened(const QString& draft, const QString& opened) {
    opened_ = opened;
    if (draft_ != draft) {
        draft_ = draft;
        emit draftChanged();
    }
}

void CustomEffectsModel::setError(const std::optional<QString>& error) {
    if (error_ == error) {
        return;
    }
    error_ = error;
    emit errorChanged();
}

void CustomEffectsModel::setStatus(const std::optional<QString>& status) {
    if (status_ == status) {
        return;
    }
    status_ = status;
    emit statusChanged();
}

void CustomEffectsModel::notifyDerived() {
    if (const QString now = title(); now != shownTitle_) {
        shownTitle_ = now;
        emit titleChanged();
    }
    if (const bool now = isModified(); now != shownModified_) {
        shownModified_ = now;
        emit modifiedChanged();
    }
}
