#include "common/Settings.h"

#include <QSignalSpy>
#include <QTest>

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void registeredDefaultReadsUntilWritten();
    void unregisteredFlagReadsFalse();
    void valueOfWrongTypeReadsAsAbsent();
    void everyWriteSignalsItsKey();
};

void SettingsTest::registeredDefaultReadsUntilWritten() {
    MemorySettings settings;
    settings.registerDefaults({{QStringLiteral("keepTintDuringSnooze"), true}});
    QVERIFY(settings.flag(QStringLiteral("keepTintDuringSnooze")));
    settings.setFlag(QStringLiteral("keepTintDuringSnooze"), false);
    QVERIFY(!settings.flag(QStringLiteral("keepTintDuringSnooze")));
    settings.remove(QStringLiteral("keepTintDuringSnooze"));
    QVERIFY(settings.flag(QStringLiteral("keepTintDuringSnooze")));
}

void SettingsTest::unregisteredFlagReadsFalse() {
    MemorySettings settings;
    QVERIFY(!settings.flag(QStringLiteral("autoJoinAtStart")));
    QVERIFY(!settings.text(QStringLiteral("alertEffect")).has_value());
}

void SettingsTest::valueOfWrongTypeReadsAsAbsent() {
    MemorySettings settings;
    settings.setFlag(QStringLiteral("alertEffect"), true);
    QVERIFY(!settings.text(QStringLiteral("alertEffect")).has_value());
    settings.setText(QStringLiteral("lastReportDay"), QStringLiteral("yesterday"));
    QVERIFY(!settings.instant(QStringLiteral("lastReportDay")).has_value());
}

void SettingsTest::everyWriteSignalsItsKey() {
    MemorySettings settings;
    QSignalSpy spy(&settings, &Settings::changed);
    settings.setText(QStringLiteral("alertEffect"), QStringLiteral("radar"));
    settings.setText(QStringLiteral("alertEffect"), QStringLiteral("radar"));
    settings.remove(QStringLiteral("alertEffect"));
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("alertEffect"));
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
