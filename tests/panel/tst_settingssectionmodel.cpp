// The settings section's options and its "Start with computer" over a login item the test controls.
#include "common/LoginItem.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "customeffects/CustomEffectStore.h"
#include "fakes/RecordingSystemServices.h"
#include "panel/EffectPickerModel.h"
#include "panel/SettingsSectionModel.h"
#include "panel/ShareRowModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A login item whose system state and refusals the test sets; answers at once or when told.
class ScriptedLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool value, Completion done) override {
        requests.append(value);
        auto finish = [this, value, done] {
            if (refusal.isEmpty()) {
                enabled = value;
            }
            done(refusal);
        };
        if (answersLater) {
            pending = finish;
        } else {
            finish();
        }
    }

    bool enabled = false;
    QString refusal;
    bool answersLater = false;
    std::function<void()> pending;
    QList<bool> requests;
};

} // namespace

class SettingsSectionModelTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void optionsAreBoundBothWays_data();
    void optionsAreBoundBothWays();
    void startWithComputerFollowsTheSystem();
    void refusedChangeIsLoggedAndSpringsBack_data();
    void refusedChangeIsLoggedAndSpringsBack();
    void answerAfterTheSectionIsGoneIsIgnored();

private:
    std::unique_ptr<SettingsSectionModel> makeModel();

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<CustomEffectStore> store_;
    std::unique_ptr<MemorySettings> settings_;
    RecordingSystemServices services_;
    ScriptedLoginItem loginItem_;
    SimulatedClock timers_{Instant::fromSecondsSince1970(1'800'000'000)};
};

void SettingsSectionModelTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    store_ = std::make_unique<CustomEffectStore>(folder_->path());
    settings_ = std::make_unique<MemorySettings>();
    settings_->registerDefaults(SettingsKeys::registeredDefaults());
    services_ = RecordingSystemServices();
    loginItem_ = ScriptedLoginItem();
}

std::unique_ptr<SettingsSectionModel> SettingsSectionModelTest::makeModel() {
    return std::make_unique<SettingsSectionModel>(*settings_, services_, loginItem_,
                                                  new EffectPickerModel(*settings_, *store_, {}, {}),
                                                  new ShareRowModel(services_, timers_));
}

void SettingsSectionModelTest::optionsAreBoundBothWays_data() {
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("byDefault");
    QTest::newRow("auto-join") << QByteArray("autoJoin") << QStringLiteral("autoJoinAtStart") << false;
    QTest::newRow("keep tint") << QByteArray("keepTint") << QStringLiteral("keepTintDuringSnooze") << true;
    QTest::newRow("quiet") << QByteArray("quietWhilePresenting") << QStringLiteral("quietWhilePresenting")
                           << true;
    QTest::newRow("daily") << QByteArray("showDailyReport") << QStringLiteral("showDailyReport") << true;
    QTest::newRow("weekly") << QByteArray("showWeeklyReport") << QStringLiteral("showWeeklyReport") << true;
}

void SettingsSectionModelTest::optionsAreBoundBothWays() {
    QFETCH(QByteArray, property);
    QFETCH(QString, key);
    QFETCH(bool, byDefault);
    const auto model = makeModel();
    QSignalSpy changes(model.get(), &SettingsSectionModel::optionsChanged);
    QCOMPARE(model->property(property).toBool(), byDefault);

    // A click writes the key at once.
    QVERIFY(model->setProperty(property, !byDefault));
    QCOMPARE(settings_->flag(key), !byDefault);
    QCOMPARE(changes.count(), 1);

    // A write made elsewhere shows.
    settings_->setFlag(key, byDefault);
    QCOMPARE(model->property(property).toBool(), byDefault);
    QCOMPARE(changes.count(), 2);

    // Other keys leave the options alone.
    settings_->setAlertEffect(QStringLiteral("radar"));
    QCOMPARE(changes.count(), 2);
}

void SettingsSectionModelTest::startWithComputerFollowsTheSystem() {
    loginItem_.enabled = true;
    const auto model = makeModel();
    QVERIFY(model->startWithComputer());

    model->setStartWithComputer(false);
    QCOMPARE(loginItem_.requests, QList<bool>{false});
    QVERIFY(!model->startWithComputer());
    QVERIFY(services_.logLines.isEmpty());

    // Changed outside the program: read again when the section shows.
    loginItem_.enabled = true;
    QVERIFY(!model->startWithComputer());
    model->refresh();
    QVERIFY(model->startWithComputer());
}

void SettingsSectionModelTest::refusedChangeIsLoggedAndSpringsBack_data() {
    QTest::addColumn<bool>("initially");
    QTest::addColumn<bool>("answersLater");
    QTest::newRow("unchecking, refused at once") << true << false;
    QTest::newRow("checking, refused at once") << false << false;
    QTest::newRow("unchecking, refused later") << true << true;
}

void SettingsSectionModelTest::refusedChangeIsLoggedAndSpringsBack() {
    QFETCH(bool, initially);
    QFETCH(bool, answersLater);
    loginItem_.enabled = initially;
    loginItem_.refusal = QStringLiteral("Permission denied");
    loginItem_.answersLater = answersLater;
    const auto model = makeModel();
    QSignalSpy changes(model.get(), &SettingsSectionModel::startWithComputerChanged);

    model->setStartWithComputer(!initially);
    if (answersLater) {
        QVERIFY(services_.logLines.isEmpty());
        loginItem_.pending();
    }

    QCOMPARE(services_.logLines,
             QStringList{QStringLiteral("Wendrel: failed to update login item: Permission denied")});
    QCOMPARE(model->startWithComputer(), initially);
    // Notified although the value stayed, so that the clicked checkbox shows the real state again.
    QCOMPARE(changes.count(), 1);
}

void SettingsSectionModelTest::answerAfterTheSectionIsGoneIsIgnored() {
    loginItem_.answersLater = true;
    loginItem_.refusal = QStringLiteral("no");
    makeModel()->setStartWithComputer(true);
    loginItem_.pending();
    QVERIFY(services_.logLines.isEmpty());
}

QTEST_GUILESS_MAIN(SettingsSectionModelTest)
#include "tst_settingssectionmodel.moc"
