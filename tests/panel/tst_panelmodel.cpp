#include "panel/PanelModel.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

class PanelModelTest : public QObject {
    Q_OBJECT
private slots:
    void newModelHasAccessAndNothingElse();
    void everyWriteNotifiesAlsoWhenEqual();
    void reportAndAlertLevelAreKeptSideBySide();
};

void PanelModelTest::newModelHasAccessAndNothingElse() {
    const PanelModel model;
    QCOMPARE(model.level(), AlertLevel::none);
    QVERIFY(!model.meeting().has_value());
    QVERIFY(model.upcoming().isEmpty());
    QVERIFY(model.hasAccess());
    QVERIFY(!model.accessibilityTrusted());
    QVERIFY(!model.report().has_value());
}

void PanelModelTest::everyWriteNotifiesAlsoWhenEqual() {
    PanelModel model;
    const QMetaObject* meta = model.metaObject();
    QStringList names;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        names << QString::fromLatin1(property.name());
        QVERIFY2(property.hasNotifySignal(), property.name());
        QSignalSpy spy(&model, property.notifySignal());
        // Writing back the value it already holds, twice.
        const QVariant value = property.read(&model);
        QVERIFY2(property.write(&model, value), property.name());
        QVERIFY(property.write(&model, value));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(property.read(&model), value);
    }
    names.sort();
    QCOMPARE(names,
             (QStringList{"accessibilityTrusted", "hasAccess", "level", "meeting", "report", "upcoming"}));
}

void PanelModelTest::reportAndAlertLevelAreKeptSideBySide() {
    PanelModel model;
    QSignalSpy levelSpy(&model, &PanelModel::levelChanged);
    QSignalSpy reportSpy(&model, &PanelModel::reportChanged);
    const Meeting standup{"id|1", "Standup", Instant::fromSecondsSince1970(1765879200.0),
                          Instant::fromSecondsSince1970(1765881000.0), std::nullopt};
    model.setLevel(AlertLevel::critical);
    model.setMeeting(standup);
    PunctualityReport report;
    report.period = ReportPeriod::week;
    report.scheduled = true;
    model.setReport(report);

    QCOMPARE(model.level(), AlertLevel::critical);
    QCOMPARE(model.meeting(), std::optional<Meeting>(standup));
    QCOMPARE(model.report(), std::optional<PunctualityReport>(report));
    QCOMPARE(levelSpy.count(), 1);
    QCOMPARE(reportSpy.count(), 1);
}

QTEST_GUILESS_MAIN(PanelModelTest)
#include "tst_panelmodel.moc"
