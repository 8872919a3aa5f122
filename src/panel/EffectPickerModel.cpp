#include "panel/EffectPickerModel.h"

#include "alerts/AlertEffect.h"
#include "common/Settings.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/EffectSelection.h"

#include <QRandomGenerator>

EffectPickerModel::EffectPickerModel(Settings& settings, const CustomEffectStore& store, Preview preview,
                                     std::function<void()> openCustomEffects, QObject* parent)
    : QAbstractListModel(parent)
    , settings_(settings)
    , store_(store)
    , preview_(std::move(preview))
    , openCustomEffects_(std::move(openCustomEffects))
    , randomIndex_(
          [](qsizetype size) { return qsizetype(QRandomGenerator::system()->bounded(quint64(size))); })
    , customs_(store.all())
    , entries_(makeEntries()) {
    connect(&store_, &CustomEffectStore::effectsChanged, this, &EffectPickerModel::reloadCustoms);
    connect(&settings_, &Settings::changed, this, [this](const QString& key) {
        if (key == QLatin1String(SettingsKeys::alertEffect)) {
            emit selectionChanged();
        } else if (key == QLatin1String(SettingsKeys::customEffectsMainScreenOnly)) {
            emit mainScreenOnlyChanged();
        }
    });
}

QList<EffectPickerModel::Entry> EffectPickerModel::makeEntries() const {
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

int EffectPickerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant EffectPickerModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Entry& entry = entries_.at(index.row());
    switch (role) {
    case SectionRole:
        return entry.section;
    case NameRole:
        return entry.name;
    case ValueRole:
        return entry.value;
    case StartsSectionRole:
        return !entry.section.isEmpty() &&
               (index.row() == 0 || entries_.at(index.row() - 1).section != entry.section);
    default:
        return {};
    }
}

QHash<int, QByteArray> EffectPickerModel::roleNames() const {
    return {{SectionRole, "section"},
            {NameRole, "name"},
            {ValueRole, "value"},
            {StartsSectionRole, "startsSection"}};
}

QString EffectPickerModel::selection() const {
    return EffectSelection(settings_, store_).stored();
}

int EffectPickerModel::selectedIndex() const {
    const QString current = selection();
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_.at(i).value == current) {
            return int(i);
        }
    }
    return -1;
}

QString EffectPickerModel::selectedName() const {
    const int index = selectedIndex();
    return index < 0 ? QString() : entries_.at(index).name;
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
    beginResetModel();
    customs_ = store_.all();
    entries_ = makeEntries();
    endResetModel();
    emit entriesChanged();
    // The selection's summary and entry may be the custom effect that changed.
    emit selectionChanged();
}
