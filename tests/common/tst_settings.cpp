#include "common/Settings.h"
#include "common/SettingsKeys.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void registeredDefaultsOfTheTable_data();
    void registeredDefaultsOfTheTable();
    void registeredDefaultReadsUntilWritten();
    void valueOfWrongTypeReadsAsAbsent_data();
    void valueOfWrongTypeReadsAsAbsent();
    void instantsKeepMilliseconds();
    void everyWriteSignalsItsKey_data();
    void everyWriteSignalsItsKey();
    void typedAccessorsUseTheKeyOfTheirRow_data();
    void typedAccessorsUseTheKeyOfTheirRow();
    void registeredDefaultsMatchTheKindOfTheirKey();
    void tableFlagsByKey_data();
    void tableFlagsByKey();
};

void SettingsTest::registeredDefaultsOfTheTable_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected"); // bool for flags, QString for texts, invalid for "nothing"
    QTest::newRow("alertEffect") << "alertEffect" << QVariant(QStringLiteral("edgeGlow"));
    QTest::newRow("customEffectsMainScreenOnly") << "customEffectsMainScreenOnly" << QVariant(false);
    QTest::newRow("customEffectExamplesInstalled") << "customEffectExamplesInstalled" << QVariant(false);
    QTest::newRow("autoJoinAtStart") << "autoJoinAtStart" << QVariant(false);
    QTest::newRow("keepTintDuringSnooze") << "keepTintDuringSnooze" << QVariant(true);
    QTest::newRow("quietWhilePresenting") << "quietWhilePresenting" << QVariant(true);
    QTest::newRow("showDailyReport") << "showDailyReport" << QVariant(true);
    QTest::newRow("showWeeklyReport") << "showWeeklyReport" << QVariant(true);
    QTest::newRow("onboardingDone") << "onboardingDone" << QVariant(false);
    QTest::newRow("lastReportDay") << "lastReportDay" << QVariant();
    QTest::newRow("lastWeeklyReport") << "lastWeeklyReport" << QVariant();
    QTest::newRow("countdownInIcon") << "countdownInIcon" << QVariant(true);
}

void SettingsTest::registeredDefaultsOfTheTable() {
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    MemorySettings settings;
    settings.registerDefaults(SettingsKeys::registeredDefaults());
    if (expected.typeId() == QMetaType::Bool) {
        QCOMPARE(settings.flag(key), expected.toBool());
    } else if (expected.typeId() == QMetaType::QString) {
        QCOMPARE(settings.text(key), expected.toString());
    } else {
        QVERIFY(!settings.instant(key).has_value());
        QVERIFY(!settings.text(key).has_value());
    }
}

void SettingsTest::registeredDefaultReadsUntilWritten() {
    MemorySettings settings;
    settings.registerDefaults({{QStringLiteral("keepTintDuringSnooze"), true},
                               {QStringLiteral("calendarSources"), QStringList{"a.ics", "b.ics"}}});
    QVERIFY(settings.flag(QStringLiteral("keepTintDuringSnooze")));
    settings.setFlag(QStringLiteral("keepTintDuringSnooze"), false);
    QVERIFY(!settings.flag(QStringLiteral("keepTintDuringSnooze")));
    settings.remove(QStringLiteral("keepTintDuringSnooze"));
    QVERIFY(settings.flag(QStringLiteral("keepTintDuringSnooze")));

    QCOMPARE(settings.list(QStringLiteral("calendarSources")), (QStringList{"a.ics", "b.ics"}));
    settings.setList(QStringLiteral("calendarSources"), {});
    QCOMPARE(settings.list(QStringLiteral("calendarSources")), QStringList());
}

void SettingsTest::valueOfWrongTypeReadsAsAbsent_data() {
    using Write = std::function<void(Settings&, const QString&)>;
    using Check = std::function<bool(const Settings&, const QString&)>;
    QTest::addColumn<QVariant>("registered"); // invalid: nothing registered
    QTest::addColumn<Write>("write");
    QTest::addColumn<Check>("check");

    const Write flagTrue = [](Settings& s, const QString& k) { s.setFlag(k, true); };
    const Write textMaybe = [](Settings& s, const QString& k) { s.setText(k, QStringLiteral("maybe")); };
    const Write twoItems = [](Settings& s, const QString& k) {
        s.setList(k, {QStringLiteral("a"), QStringLiteral("b")});
    };

    QTest::newRow("flag read as text")
        << QVariant() << flagTrue << Check([](const Settings& s, const QString& k) { return !s.text(k); });
    QTest::newRow("flag read as text, registered text shows")
        << QVariant(QStringLiteral("edgeGlow")) << flagTrue
        << Check([](const Settings& s, const QString& k) { return s.text(k) == QStringLiteral("edgeGlow"); });
    QTest::newRow("other text read as flag, registered true shows")
        << QVariant(true) << textMaybe
        << Check([](const Settings& s, const QString& k) { return s.flag(k); });
    QTest::newRow("other text read as flag, nothing registered")
        << QVariant() << textMaybe << Check([](const Settings& s, const QString& k) { return !s.flag(k); });
    QTest::newRow("text read as instant")
        << QVariant() << textMaybe
        << Check([](const Settings& s, const QString& k) { return !s.instant(k); });
    QTest::newRow("flag read as instant")
        << QVariant() << flagTrue << Check([](const Settings& s, const QString& k) { return !s.instant(k); });
    QTest::newRow("list read as text")
        << QVariant() << twoItems << Check([](const Settings& s, const QString& k) { return !s.text(k); });
    QTest::newRow("flag read as list, registered list shows")
        << QVariant(QStringList{"x"}) << flagTrue
        << Check([](const Settings& s, const QString& k) { return s.list(k) == QStringList{"x"}; });
}

void SettingsTest::valueOfWrongTypeReadsAsAbsent() {
    using Write = std::function<void(Settings&, const QString&)>;
    using Check = std::function<bool(const Settings&, const QString&)>;
    QFETCH(QVariant, registered);
    QFETCH(Write, write);
    QFETCH(Check, check);
    const QString key = QStringLiteral("someKey");
    MemorySettings settings;
    if (registered.isValid()) {
        settings.registerDefaults({{key, registered}});
    }
    write(settings, key);
    QVERIFY(check(settings, key));
}

void SettingsTest::instantsKeepMilliseconds() {
    MemorySettings settings;
    const Instant when = Instant::fromSecondsSince1970(1765879200.25);
    settings.setInstant(QStringLiteral("lastReportDay"), when);
    QCOMPARE(settings.instant(QStringLiteral("lastReportDay")), when);
    QCOMPARE(settings.text(QStringLiteral("lastReportDay")), QStringLiteral("2025-12-16T10:00:00.250Z"));
    // An instant has no registered default.
    settings.registerDefaults(
        {{QStringLiteral("lastWeeklyReport"), QStringLiteral("2025-12-16T10:00:00.000Z")}});
    QVERIFY(!settings.instant(QStringLiteral("lastWeeklyReport")).has_value());
}

void SettingsTest::everyWriteSignalsItsKey_data() {
    using Write = std::function<void(Settings&)>;
    QTest::addColumn<Write>("write");
    QTest::newRow("flag") << Write([](Settings& s) { s.setFlag(QStringLiteral("k"), true); });
    QTest::newRow("same text twice counts once each")
        << Write([](Settings& s) { s.setText(QStringLiteral("k"), QStringLiteral("radar")); });
    QTest::newRow("instant") << Write([](Settings& s) { s.setInstant(QStringLiteral("k"), Instant()); });
    QTest::newRow("list") << Write([](Settings& s) { s.setList(QStringLiteral("k"), {}); });
    QTest::newRow("remove") << Write([](Settings& s) { s.remove(QStringLiteral("k")); });
}

void SettingsTest::everyWriteSignalsItsKey() {
    using Write = std::function<void(Settings&)>;
    QFETCH(Write, write);
    MemorySettings settings;
    QSignalSpy spy(&settings, &Settings::changed);
    write(settings);
    write(settings);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("k"));
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("k"));
}

void SettingsTest::typedAccessorsUseTheKeyOfTheirRow_data() {
    using Write = std::function<void(Settings&)>;
    using Read = std::function<QVariant(const Settings&)>;
    QTest::addColumn<Write>("typedWrite");
    QTest::addColumn<Read>("typedRead");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored"); // what the plain accessor of the key's kind reads back

    QTest::newRow("flag") << Write([](Settings& s) { s.setKeepTintDuringSnooze(false); })
                          << Read([](const Settings& s) { return QVariant(s.keepTintDuringSnooze()); })
                          << "keepTintDuringSnooze" << QVariant(false);
    QTest::newRow("text") << Write([](Settings& s) { s.setAlertEffect(QStringLiteral("radar")); })
                          << Read([](const Settings& s) { return QVariant(*s.alertEffect()); })
                          << "alertEffect" << QVariant(QStringLiteral("radar"));
    const Instant when = Instant::fromSecondsSince1970(1765879200.5);
    QTest::newRow("instant") << Write([when](Settings& s) {
        s.setLastWeeklyReport(when);
    }) << Read([](const Settings& s) { return QVariant(s.lastWeeklyReport()->toIsoUtcMilliseconds()); })
                             << "lastWeeklyReport" << QVariant(when.toIsoUtcMilliseconds());
    QTest::newRow("list") << Write([](Settings& s) {
        s.setCalendarSources({"a.ics", "b.ics"});
    }) << Read([](const Settings& s) { return QVariant(s.calendarSources()); })
                          << "calendarSources" << QVariant(QStringList{"a.ics", "b.ics"});
}

void SettingsTest::typedAccessorsUseTheKeyOfTheirRow() {
    using Write = std::function<void(Settings&)>;
    using Read = std::function<QVariant(const Settings&)>;
    QFETCH(Write, typedWrite);
    QFETCH(Read, typedRead);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    MemorySettings settings;
    settings.registerDefaults(SettingsKeys::registeredDefaults());
    QSignalSpy spy(&settings, &Settings::changed);
    typedWrite(settings);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), key);
    QCOMPARE(typedRead(settings), stored);

    QVariant plain;
    switch (stored.typeId()) {
    case QMetaType::Bool:
        plain = settings.flag(key);
        break;
    case QMetaType::QStringList:
        plain = settings.list(key);
        break;
    default:
        plain = settings.text(key).value_or(QString());
    }
    QCOMPARE(plain, stored);
}

// A default of the wrong kind would be ignored by every read of its key: the table must not hold one.
void SettingsTest::registeredDefaultsMatchTheKindOfTheirKey() {
    const QVariantMap defaults = SettingsKeys::registeredDefaults();
    for (const SettingsKeys::Entry& entry : SettingsKeys::all()) {
        const QString key = QString::fromLatin1(entry.key);
        if (!defaults.contains(key)) {
            continue;
        }
        const int type = defaults.value(key).typeId();
        switch (entry.kind) {
        case SettingKind::flag:
            QCOMPARE(type, int(QMetaType::Bool));
            break;
        case SettingKind::text:
            QCOMPARE(type, int(QMetaType::QString));
            break;
        case SettingKind::list:
            QCOMPARE(type, int(QMetaType::QStringList));
            break;
        case SettingKind::instant:
            QFAIL(qPrintable(key + QStringLiteral(": instants have no defaults")));
        }
    }
}

void SettingsTest::tableFlagsByKey_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("byDefault");
    QTest::newRow("flag, false by default") << "autoJoinAtStart" << true << false;
    QTest::newRow("flag, true by default") << "keepTintDuringSnooze" << true << true;
    QTest::newRow("text") << "alertEffect" << false << false;
    QTest::newRow("instant") << "lastReportDay" << false << false;
    QTest::newRow("list") << "calendarSources" << false << false;
    QTest::newRow("not in the table") << "autoJoin" << false << false;
    QTest::newRow("differs in case") << "autojoinatstart" << false << false;
}

// The flags of the table by their key, as a view that picks the key at run time reads and writes them;
// other keys are neither read nor written.
void SettingsTest::tableFlagsByKey() {
    QFETCH(QString, key);
    QFETCH(bool, accepted);
    QFETCH(bool, byDefault);
    MemorySettings settings;
    settings.registerDefaults(SettingsKeys::registeredDefaults());
    QCOMPARE(settings.tableFlag(key), byDefault);

    QSignalSpy spy(&settings, &Settings::changed);
    QCOMPARE(settings.setTableFlag(key, !byDefault), accepted);
    QCOMPARE(spy.count(), accepted ? 1 : 0);
    QCOMPARE(settings.flag(key), accepted ? !byDefault : false);
    QCOMPARE(settings.tableFlag(key), accepted ? !byDefault : false);

    // A flag stored under a key of another kind still does not read as one.
    settings.setFlag(key, true);
    QCOMPARE(settings.tableFlag(key), accepted);
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
