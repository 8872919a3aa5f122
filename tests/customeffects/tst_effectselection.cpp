#include "common/Settings.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/EffectSelection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

void addEffectFile(const QString& folder, const QString& id, const QString& name) {
    QFile file(folder + QLatin1Char('/') + id + QStringLiteral(".js"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("Wendrel.register({ name: '%1', draw() {} });").arg(name).toUtf8());
}

} // namespace

class EffectSelectionTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void fnv1aMatchesKnownValues_data();
    void fnv1aMatchesKnownValues();
    void absentSettingMeansEdgeGlow();
    void storedTextNamesChoice_data();
    void storedTextNamesChoice();
    void poolIsBuiltInsThenCustomByName();
    void randomPicksFromBuiltInsByKey_data();
    void randomPicksFromBuiltInsByKey();
    void randomPoolGrowsWithCustomEffects();
    void randomIsStableForOneMeeting();
    void catalogueHasFifteenEffectsInBuckets();
    void currentReadsTheSetting_data();
    void currentReadsTheSetting();

private:
    std::unique_ptr<QTemporaryDir> temporary_;
    std::unique_ptr<CustomEffectStore> store_;
    MemorySettings settings_;
};

void EffectSelectionTest::init() {
    temporary_ = std::make_unique<QTemporaryDir>();
    store_ = std::make_unique<CustomEffectStore>(temporary_->path());
    settings_.remove(QString::fromLatin1(AlertEffects::defaultsKey));
}

void EffectSelectionTest::fnv1aMatchesKnownValues_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<quint64>("hash");
    QTest::newRow("empty key is the offset basis") << "" << quint64(0xcbf29ce484222325ULL);
    QTest::newRow("a") << "a" << quint64(0xaf63dc4c8601ec8cULL);
    QTest::newRow("foobar") << "foobar" << quint64(0x85944171f73967e8ULL);
    QTest::newRow("UTF-8 bytes, not UTF-16") << QString::fromUtf8("é") << quint64(0x0ac21707b7181e01ULL);
}

void EffectSelectionTest::fnv1aMatchesKnownValues() {
    QFETCH(QString, key);
    QFETCH(quint64, hash);
    QCOMPARE(EffectSelection::fnv1a64(key.toUtf8()), hash);
}

void EffectSelectionTest::absentSettingMeansEdgeGlow() {
    const EffectSelection selection(settings_, *store_);
    QCOMPARE(selection.stored(), QStringLiteral("edgeGlow"));
    QCOMPARE(selection.resolved(QStringLiteral("standup|1765879200.0")),
             EffectChoice::native(AlertEffect::edgeGlow));
}

void EffectSelectionTest::storedTextNamesChoice_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id");
    QTest::newRow("built-in") << "radar"
                              << "builtin"
                              << "radar";
    QTest::newRow("last built-in") << "sunrise"
                                   << "builtin"
                                   << "sunrise";
    QTest::newRow("random without a key") << "random"
                                          << "builtin"
                                          << "edgeGlow";
    QTest::newRow("unknown text") << "lavaLamp"
                                  << "builtin"
                                  << "edgeGlow";
    QTest::newRow("wrong case") << "Radar"
                                << "builtin"
                                << "edgeGlow";
    QTest::newRow("custom effect") << "custom:glow"
                                   << "custom"
                                   << "glow";
    QTest::newRow("custom effect without file") << "custom:gone"
                                                << "builtin"
                                                << "edgeGlow";
    QTest::newRow("custom prefix alone") << "custom:"
                                         << "builtin"
                                         << "edgeGlow";
    QTest::newRow("custom path outside the folder") << "custom:../outside"
                                                    << "builtin"
                                                    << "edgeGlow";
    QTest::newRow("custom hidden effect") << "custom:.quiet"
                                          << "custom"
                                          << ".quiet";
}

void EffectSelectionTest::storedTextNamesChoice() {
    QFETCH(QString, stored);
    QFETCH(QString, kind);
    QFETCH(QString, id);
    // A file the "../outside" identifier would name, next to the effects folder.
    QTemporaryDir effects;
    const CustomEffectStore nested(effects.path() + QStringLiteral("/Effects"));
    addEffectFile(effects.path(), QStringLiteral("outside"), QStringLiteral("Outside"));
    addEffectFile(effects.path() + QStringLiteral("/Effects"), QStringLiteral("glow"),
                  QStringLiteral("Glow"));
    addEffectFile(effects.path() + QStringLiteral("/Effects"), QStringLiteral(".quiet"),
                  QStringLiteral("Quiet"));

    settings_.setText(QString::fromLatin1(AlertEffects::defaultsKey), stored);
    const EffectSelection selection(settings_, nested);
    const EffectChoice choice = selection.choice(stored);
    QCOMPARE(choice.kind(), kind);
    QCOMPARE(choice.id(), id);
    if (stored != QLatin1String("random")) {
        QCOMPARE(selection.resolved(QStringLiteral("any|1765879200.0")), choice);
    }
    if (choice.isCustom()) {
        QCOMPARE(*choice.customEffect(), *nested.effect(id));
    }
}

void EffectSelectionTest::poolIsBuiltInsThenCustomByName() {
    addEffectFile(temporary_->path(), QStringLiteral("z-file"), QStringLiteral("alpha"));
    addEffectFile(temporary_->path(), QStringLiteral("a-file"), QStringLiteral("Beta"));
    const EffectSelection selection(settings_, *store_);
    const QList<EffectChoice> pool = selection.pool();
    QCOMPARE(pool.size(), 16);
    for (int i = 0; i < 14; ++i) {
        QCOMPARE(pool.at(i), EffectChoice::native(AlertEffects::concrete()[i]));
    }
    QCOMPARE(pool.at(14).id(), QStringLiteral("z-file"));
    QCOMPARE(pool.at(15).id(), QStringLiteral("a-file"));
}

void EffectSelectionTest::randomPicksFromBuiltInsByKey_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("effect");
    // Hash values computed independently; picks are hash mod 14 into the catalogue order.
    QTest::newRow("empty key: offset basis mod 14 = 9") << ""
                                                        << "flames";
    QTest::newRow("E1: mod 14 = 4") << "E1|1765879200.0"
                                    << "marchingAnts";
    QTest::newRow("standup: mod 14 = 11") << "standup|1765879200.0"
                                          << "hourglass";
    QTest::newRow("non-ASCII key: mod 14 = 6") << QString::fromUtf8("Réunion|1765886400.5") << "heartbeat";
}

void EffectSelectionTest::randomPicksFromBuiltInsByKey() {
    QFETCH(QString, key);
    QFETCH(QString, effect);
    settings_.setText(QString::fromLatin1(AlertEffects::defaultsKey), QStringLiteral("random"));
    const EffectSelection selection(settings_, *store_);
    QCOMPARE(selection.resolved(key), EffectChoice::native(*AlertEffects::fromId(effect)));
}

void EffectSelectionTest::randomPoolGrowsWithCustomEffects() {
    settings_.setText(QString::fromLatin1(AlertEffects::defaultsKey), QStringLiteral("random"));
    const EffectSelection selection(settings_, *store_);
    // "meeting-2|1765879200.0" hashes to 0 mod 14 and 14 mod 15; the empty key to 9 and 2.
    const QString key = QStringLiteral("meeting-2|1765879200.0");
    QCOMPARE(selection.resolved(key), EffectChoice::native(AlertEffect::edgeGlow));
    QCOMPARE(selection.resolved(QString()), EffectChoice::native(AlertEffect::flames));

    addEffectFile(temporary_->path(), QStringLiteral("mine"), QStringLiteral("Mine"));
    const EffectChoice picked = selection.resolved(key);
    QVERIFY(picked.isCustom());
    QCOMPARE(picked.id(), QStringLiteral("mine"));
    QCOMPARE(selection.resolved(QString()), EffectChoice::native(AlertEffect::hazardTape));
}

void EffectSelectionTest::randomIsStableForOneMeeting() {
    settings_.setText(QString::fromLatin1(AlertEffects::defaultsKey), QStringLiteral("random"));
    addEffectFile(temporary_->path(), QStringLiteral("mine"), QStringLiteral("Mine"));
    const EffectSelection selection(settings_, *store_);
    QSet<QString> seen;
    for (int i = 0; i < 60; ++i) {
        const QString key = QStringLiteral("event-%1|1765879200.0").arg(i);
        const EffectChoice first = selection.resolved(key);
        QCOMPARE(selection.resolved(key), first);
        seen.insert(first.id());
    }
    // Different meetings spread over the pool.
    QVERIFY(seen.size() >= 8);
}

void EffectSelectionTest::catalogueHasFifteenEffectsInBuckets() {
    QCOMPARE(AlertEffects::allCases().size(), std::size_t(15));
    QCOMPARE(AlertEffects::concrete().size(), std::size_t(14));
    QCOMPARE(AlertEffects::allCases().back(), AlertEffect::random);
    QVERIFY(!AlertEffects::bucket(AlertEffect::random).has_value());
    std::size_t inBuckets = 0;
    for (const AlertEffectBucket bucket : AlertEffectBuckets::allCases()) {
        for (const AlertEffect effect : AlertEffectBuckets::effects(bucket)) {
            QCOMPARE(AlertEffects::bucket(effect), bucket);
            ++inBuckets;
        }
    }
    QCOMPARE(inBuckets, std::size_t(14));
    QCOMPARE(AlertEffectBuckets::effects(AlertEffectBucket::fullScreen),
             (std::vector<AlertEffect>{AlertEffect::tint, AlertEffect::heartbeat, AlertEffect::radar,
                                       AlertEffect::ripples}));
    for (const AlertEffect effect : AlertEffects::allCases()) {
        QCOMPARE(AlertEffects::fromId(AlertEffects::id(effect)), effect);
        QVERIFY(AlertEffects::summary(effect).endsWith(QLatin1Char('.')));
    }
}

void EffectSelectionTest::currentReadsTheSetting_data() {
    QTest::addColumn<QString>("stored"); // empty: absent
    QTest::addColumn<QString>("current");
    QTest::newRow("absent") << ""
                            << "edgeGlow";
    QTest::newRow("built-in") << "curtains"
                              << "curtains";
    QTest::newRow("random stays random") << "random"
                                         << "random";
    QTest::newRow("custom selection") << "custom:glow"
                                      << "edgeGlow";
}

void EffectSelectionTest::currentReadsTheSetting() {
    QFETCH(QString, stored);
    QFETCH(QString, current);
    if (!stored.isEmpty()) {
        settings_.setText(QString::fromLatin1(AlertEffects::defaultsKey), stored);
    }
    QCOMPARE(AlertEffects::id(AlertEffects::current(settings_)), current);
}

QTEST_GUILESS_MAIN(EffectSelectionTest)
#include "tst_effectselection.moc"
