// The effect picker of the settings section over a temporary effects folder and in-memory settings.
#include "alerts/AlertEffect.h"
#include "common/Settings.h"
#include "customeffects/CustomEffectStore.h"
#include "panel/EffectPickerModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

QString effectSource(const QString& name, const QString& mode = QStringLiteral("2d")) {
    return QStringLiteral("Wendrel.register({ name: \"%1\", mode: \"%2\", frame() {} });").arg(name, mode);
}

} // namespace

class EffectPickerModelTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void entriesWithoutCustomEffects();
    void customSectionListsEffectsByName();
    void choosingStoresAndPreviews_data();
    void choosingStoresAndPreviews();
    void randomPreviewsUniformPicksFromThePool();
    void playButtonPreviewsTheCurrentSelection();
    void followsCustomEffectsWithoutReopening();
    void rowsAndRolesFollowTheCustomEffects();
    void summaryFollowsTheSelection_data();
    void summaryFollowsTheSelection();
    void writesElsewhereShowInThePicker();

private:
    std::unique_ptr<EffectPickerModel> makeModel();

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<CustomEffectStore> store_;
    std::unique_ptr<MemorySettings> settings_;
    QList<EffectChoice> previews_;
    int customEffectsOpened_ = 0;
};

void EffectPickerModelTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    store_ = std::make_unique<CustomEffectStore>(folder_->path());
    settings_ = std::make_unique<MemorySettings>();
    settings_->registerDefaults(SettingsKeys::registeredDefaults());
    previews_.clear();
    customEffectsOpened_ = 0;
}

std::unique_ptr<EffectPickerModel> EffectPickerModelTest::makeModel() {
    return std::make_unique<EffectPickerModel>(
        *settings_, *store_, [this](const EffectChoice& choice) { previews_.append(choice); },
        [this] { ++customEffectsOpened_; });
}

void EffectPickerModelTest::entriesWithoutCustomEffects() {
    const auto model = makeModel();
    const QList<EffectPickerModel::Entry> entries = model->entryList();
    QCOMPARE(entries.size(), 15);
    QCOMPARE(entries.first(),
             (EffectPickerModel::Entry{QString(), QStringLiteral("Random"), QStringLiteral("random")}));
    QCOMPARE(entries.at(1),
             (EffectPickerModel::Entry{QStringLiteral("Border animation"), QStringLiteral("Edge glow"),
                                       QStringLiteral("edgeGlow")}));
    QCOMPARE(entries.at(6),
             (EffectPickerModel::Entry{QStringLiteral("Full-screen animation"),
                                       QStringLiteral("Classic tint"), QStringLiteral("tint")}));
    QCOMPARE(entries.last(),
             (EffectPickerModel::Entry{QStringLiteral("Gradually filling screen"),
                                       QStringLiteral("Ember sunrise"), QStringLiteral("sunrise")}));
    for (const auto& entry : entries) {
        QVERIFY2(entry.section != QLatin1String(EffectPickerModel::customSection), qPrintable(entry.name));
    }
    // The default selection is the edge glow's entry.
    QCOMPARE(model->selectedIndex(), 1);
}

void EffectPickerModelTest::customSectionListsEffectsByName() {
    QVERIFY(store_->save(effectSource(QStringLiteral("Zebra"))));
    QVERIFY(store_->save(effectSource(QStringLiteral("alpha glow"), QStringLiteral("three"))));
    const auto model = makeModel();
    const QList<EffectPickerModel::Entry> entries = model->entryList();
    QCOMPARE(entries.size(), 17);
    QCOMPARE(entries.at(15), (EffectPickerModel::Entry{QStringLiteral("Custom"), QStringLiteral("alpha glow"),
                                                       QStringLiteral("custom:alpha-glow")}));
    QCOMPARE(entries.at(16), (EffectPickerModel::Entry{QStringLiteral("Custom"), QStringLiteral("Zebra"),
                                                       QStringLiteral("custom:zebra")}));
    QCOMPARE(model->data(model->index(16), EffectPickerModel::ValueRole).toString(),
             QStringLiteral("custom:zebra"));
}

void EffectPickerModelTest::choosingStoresAndPreviews_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("previewedId");
    QTest::addColumn<QString>("previewedKind");
    QTest::newRow("built-in") << QStringLiteral("radar") << QStringLiteral("radar")
                              << QStringLiteral("builtin");
    QTest::newRow("custom") << QStringLiteral("custom:siren") << QStringLiteral("siren")
                            << QStringLiteral("custom");
    // An effect deleted meanwhile previews as the default effect.
    QTest::newRow("custom file gone")
        << QStringLiteral("custom:gone") << QStringLiteral("edgeGlow") << QStringLiteral("builtin");
}

void EffectPickerModelTest::choosingStoresAndPreviews() {
    QFETCH(QString, value);
    QFETCH(QString, previewedId);
    QFETCH(QString, previewedKind);
    QVERIFY(store_->save(effectSource(QStringLiteral("Siren"))));
    const auto model = makeModel();
    QSignalSpy selectionChanged(model.get(), &EffectPickerModel::selectionChanged);

    model->choose(value);

    QCOMPARE(settings_->alertEffect(), value);
    QCOMPARE(model->selection(), value);
    QCOMPARE(selectionChanged.count(), 1);
    QCOMPARE(previews_.size(), 1);
    QCOMPARE(previews_.first().id(), previewedId);
    QCOMPARE(previews_.first().kind(), previewedKind);
}

void EffectPickerModelTest::randomPreviewsUniformPicksFromThePool() {
    QVERIFY(store_->save(effectSource(QStringLiteral("Siren"))));
    const auto model = makeModel();
    QList<qsizetype> poolSizes;
    QList<qsizetype> picks{14, 3};
    model->setRandomIndex([&](qsizetype size) {
        poolSizes.append(size);
        return picks.takeFirst();
    });

    // Choosing random twice draws twice: the custom effect is the pool's last candidate.
    model->choose(QStringLiteral("random"));
    model->choose(QStringLiteral("random"));

    QCOMPARE(settings_->alertEffect(), QStringLiteral("random"));
    QCOMPARE(poolSizes, (QList<qsizetype>{15, 15}));
    QCOMPARE(previews_.size(), 2);
    QVERIFY(previews_.at(0).isCustom());
    QCOMPARE(previews_.at(0).id(), QStringLiteral("siren"));
    QCOMPARE(previews_.at(1), EffectChoice::native(AlertEffect::policeLights));
}

void EffectPickerModelTest::playButtonPreviewsTheCurrentSelection() {
    settings_->setAlertEffect(QStringLiteral("flames"));
    const auto model = makeModel();
    model->previewSelection();
    model->previewSelection();
    QCOMPARE(previews_, (QList<EffectChoice>{EffectChoice::native(AlertEffect::flames),
                                             EffectChoice::native(AlertEffect::flames)}));
    // The play button writes nothing.
    QCOMPARE(settings_->alertEffect(), QStringLiteral("flames"));
    model->openCustomEffects();
    QCOMPARE(customEffectsOpened_, 1);
}

void EffectPickerModelTest::followsCustomEffectsWithoutReopening() {
    const auto model = makeModel();
    QSignalSpy entriesChanged(model.get(), &EffectPickerModel::entriesChanged);
    // Written past the picker's store, as another program would write the folder.
    CustomEffectStore elsewhere(folder_->path());
    QVERIFY(elsewhere.save(effectSource(QStringLiteral("First one"))));
    // Saved, but nobody has said so yet.
    QCOMPARE(model->entryList().size(), 15);

    emit store_->effectsChanged();

    QCOMPARE(entriesChanged.count(), 1);
    QCOMPARE(model->entryList().size(), 16);
    QCOMPARE(model->entryList().last().value, QStringLiteral("custom:first-one"));

    QVERIFY(elsewhere.remove(QStringLiteral("first-one")));
    emit store_->effectsChanged();
    QCOMPARE(model->entryList().size(), 15);
}

// The rows a view lists follow the custom effects: their number, their roles and where a section starts.
void EffectPickerModelTest::rowsAndRolesFollowTheCustomEffects() {
    const auto model = makeModel();
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    const QHash<int, QByteArray> roles = model->roleNames();
    QCOMPARE(roles.value(EffectPickerModel::NameRole), QByteArray("name"));
    QCOMPARE(roles.value(EffectPickerModel::StartsSectionRole), QByteArray("startsSection"));
    QCOMPARE(model->rowCount(), 15);
    const auto startsSection = [&model](int row) {
        return model->data(model->index(row), EffectPickerModel::StartsSectionRole).toBool();
    };
    // The random entry has no section; each bucket's title shows once, above its first entry.
    QVERIFY(!startsSection(0));
    QVERIFY(startsSection(1));
    QVERIFY(!startsSection(2));
    QVERIFY(startsSection(6));

    QVERIFY(store_->save(effectSource(QStringLiteral("Zebra"))));
    QVERIFY(store_->save(effectSource(QStringLiteral("Alpha"))));

    QCOMPARE(resets.count(), 2);
    QCOMPARE(model->rowCount(), 17);
    QCOMPARE(model->data(model->index(15), EffectPickerModel::NameRole).toString(), QStringLiteral("Alpha"));
    QCOMPARE(model->data(model->index(15), EffectPickerModel::SectionRole).toString(),
             QStringLiteral("Custom"));
    QVERIFY(startsSection(15));
    QVERIFY(!startsSection(16));
    QCOMPARE(model->data(model->index(16), EffectPickerModel::ValueRole).toString(),
             QStringLiteral("custom:zebra"));

    // The menu button's text follows the selection into the new rows and out of them.
    model->choose(QStringLiteral("custom:zebra"));
    QCOMPARE(model->selectedName(), QStringLiteral("Zebra"));
    QVERIFY(store_->remove(QStringLiteral("zebra")));
    QCOMPARE(model->rowCount(), 16);
    QCOMPARE(model->selectedName(), QString());
}

void EffectPickerModelTest::summaryFollowsTheSelection_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("selectedIndex");
    QTest::newRow("nothing stored") << QString()
                                    << QStringLiteral("A shimmering, rotating glow hugs the screen edge.")
                                    << 1;
    QTest::newRow("random") << QStringLiteral("random")
                            << QStringLiteral("A different effect for every meeting.") << 0;
    QTest::newRow("built-in") << QStringLiteral("curtains")
                              << QStringLiteral("Curtains close in from both sides.") << 13;
    QTest::newRow("custom") << QStringLiteral("custom:siren")
                            << QStringLiteral("Custom 3D (three.js) effect.") << 15;
    // The file is gone: summarised as the edge glow, and no entry matches.
    QTest::newRow("custom file gone")
        << QStringLiteral("custom:gone")
        << QStringLiteral("A shimmering, rotating glow hugs the screen edge.") << -1;
    QTest::newRow("unknown text") << QStringLiteral("sparkles")
                                  << QStringLiteral("A shimmering, rotating glow hugs the screen edge.")
                                  << -1;
}

void EffectPickerModelTest::summaryFollowsTheSelection() {
    QFETCH(QString, stored);
    QFETCH(QString, summary);
    QFETCH(int, selectedIndex);
    QVERIFY(store_->save(effectSource(QStringLiteral("Siren"), QStringLiteral("three"))));
    if (!stored.isNull()) {
        settings_->setAlertEffect(stored);
    }
    const auto model = makeModel();
    QCOMPARE(model->summary(), summary);
    QCOMPARE(model->selectedIndex(), selectedIndex);
    QVERIFY(previews_.isEmpty());
}

void EffectPickerModelTest::writesElsewhereShowInThePicker() {
    const auto model = makeModel();
    QSignalSpy selectionChanged(model.get(), &EffectPickerModel::selectionChanged);
    QSignalSpy mainScreenChanged(model.get(), &EffectPickerModel::mainScreenOnlyChanged);

    settings_->setAlertEffect(QStringLiteral("heartbeat"));
    QCOMPARE(selectionChanged.count(), 1);
    QCOMPARE(model->selection(), QStringLiteral("heartbeat"));
    // A write from elsewhere is not a choice of the user's: nothing is previewed.
    QVERIFY(previews_.isEmpty());

    QVERIFY(!model->mainScreenOnly());
    model->setMainScreenOnly(true);
    QVERIFY(settings_->customEffectsMainScreenOnly());
    QCOMPARE(mainScreenChanged.count(), 1);
    settings_->setCustomEffectsMainScreenOnly(false);
    QVERIFY(!model->mainScreenOnly());
    QCOMPARE(mainScreenChanged.count(), 2);
}

QTEST_GUILESS_MAIN(EffectPickerModelTest)
#include "tst_effectpickermodel.moc"
