#include "panel/EffectPickerModel.h"

#include "alerts/AlertEffect.h"
#include "alerts/EffectSelection.h"
#include "common/Settings.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/CustomEffectsNotifier.h"

#include <QRandomGenerator>
#include <QVariantMap>

EffectPickerModel::EffectPickerModel(Settings& settings, const CustomEffectStore& store, Preview preview,
                                     std::function<void()> openCustomEffects, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , store_(store)
    , preview_(std::move(preview))
    , openCustomEffects_(std::move(openCustomEffects))
    , randomIndex_(
          [](qsizetype size) { return qsizetype(QRandomGenerator::system()->bounded(quint64(size))); })
    , customs_(store.all()) {
    connect(&CustomEffectsNotifier::instance(), &CustomEffectsNotifier::customEffectsChanged, this,
            &EffectPickerModel::reloadCustoms);
    connect(&settings_, &Settings::changed, this, [this](const QString& key) {
        if (key == QLatin1String(SettingsKeys::alertEffect)) {
            emit selectionChanged();
        } else if (key == QLatin1String(SettingsKeys::customEffectsMainScreenOnly)) {
            emit mainScreenOnlyChanged();
        }
    });
}

QList<EffectPickerModel::Entry> EffectPickerModel::entryList() const {
    QList<Entry> entries{
        {QString(), AlertEffects::name(AlertEffect::random), AlertEffects::id(AlertEffect::random)}};
    for (const AlertEffectBucket bucket : AlertEffectBuckets::allCases()) {
        for (const AlertEffect effect : AlertEffectBuckets::effects(bucket)) {
            entries.append(
                {AlertEffectBuckets::name(bucket), AlertEffects::name(effect), AlertEffects::id(effect)});
        }
    }
    for (const CustomEffect& effect : customs_) {
        entries.append({QString::fromLatin1(customSection), effect.name,
                        QLatin1String(EffectSelection::customPrefix) + effect.id});
    }
    return entries;
}

QVariantList EffectPickerModel::entries() const {
    QVariantList result;
    for (const Entry& entry : entryList()) {
        result.append(QVariantMap{{QStringLiteral("section"), entry.section},
                                  {QStringLiteral("name"), entry.name},
                                  {QStringLiteral("value"), entry.value}});
    }
    return result;
}

QString EffectPickerModel::selection() const {
    return EffectSelection(settings_, store_).stored();
}

int EffectPickerModel::selectedIndex() const {
    const QString current = selection();
    const QList<Entry> entries = entryList();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).value == current) {
            return int(i);
        }
    }
    return -1;
}

QString EffectPickerModel::summary() const {
    const QString current = selection();
    if (current == QLatin1String(EffectSelection::randomId)) {
        return AlertEffects::summary(AlertEffect::random);
    }
    const EffectChoice choice = EffectSelection(settings_, store_).choice(current);
    if (const CustomEffect* custom = choice.customEffect()) {
        return custom->summary();
    }
    return AlertEffects::summary(choice.nativeEffect().value_or(AlertEffects::defaultEffect));
}

bool EffectPickerModel::mainScreenOnly() const {
    return settings_.customEffectsMainScreenOnly();
}

void EffectPickerModel::setMainScreenOnly(bool mainScreenOnly) {
    settings_.setCustomEffectsMainScreenOnly(mainScreenOnly);
}

EffectChoice EffectPickerModel::previewChoice(const QString& text) const {
    const EffectSelection selection(settings_, store_);
    if (text != QLatin1String(EffectSelection::randomId)) {
        return selection.choice(text);
    }
    const QList<EffectChoice> pool = selection.pool();
    if (pool.isEmpty()) {
        return EffectChoice::native(AlertEffects::defaultEffect);
    }
    return pool.at(randomIndex_(pool.size()));
}

void EffectPickerModel::choose(const QString& value) {
    settings_.setAlertEffect(value);
    if (preview_) {
        preview_(previewChoice(value));
    }
}

void EffectPickerModel::previewSelection() {
    if (preview_) {
        preview_(previewChoice(selection()));
    }
}

void EffectPickerModel::openCustomEffects() {
    if (openCustomEffects_) {
        openCustomEffects_();
    }
}

void EffectPickerModel::reloadCustoms() {
    customs_ = store_.all();
    emit entriesChanged();
    // The selection's summary and entry may be the custom effect that changed.
    emit selectionChanged();
}
