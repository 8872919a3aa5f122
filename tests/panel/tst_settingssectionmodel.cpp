// The settings section's options and its "Start with computer" over an autostart registration the test controls.
#include "common/Autostart.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "customeffects/CustomEffectStore.h"
#include "fakes/RecordingSystemServices.h"
#include "panel/EffectPickerModel.h"
#include "panel/SettingsOptionsModel.h"
#include "panel/SettingsSectionModel.h"
#include "panel/ShareRowModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The role of `options` that the section's checkboxes read under `name`.
int role(const QAbstractItemModel& options, const QByteArray& name) {
    return options.roleNames().key(name, -1);
}

// Every flag of the settings table by key.
QMap<QString, bool> allFlags(const Settings& settings) {
    QMap<QString, bool> flags;
    for (const SettingsKeys::Entry& entry : SettingsKeys::all()) {
        if (entry.kind == SettingKind::flag) {
            flags.insert(QString::fromLatin1(entry.key), settings.flag(QString::fromLatin1(entry.key)));
        }
    }
    return flags;
}

// An autostart registration whose system state and refusals the test sets; answers at once or when told.
class ScriptedAutostart final : public Autostart {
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
    void optionsAreTheCheckboxesShownInOrder();
    void everyLabelledFlagOfTheTableReachesTheSection_data();
    void everyLabelledFlagOfTheTableReachesTheSection();
    void keysThatAreNotOptionsAreRefused_data();
    void keysThatAreNotOptionsAreRefused();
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
    ScriptedAutostart autostart_;
    SimulatedClock timers_{Instant::fromSecondsSince1970(1'800'000'000)};
};

void SettingsSectionModelTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    store_ = std::make_unique<CustomEffectStore>(folder_->path());
    settings_ = std::make_unique<MemorySettings>();
    settings_->registerDefaults(SettingsKeys::registeredDefaults());
    services_ = RecordingSystemServices();
    autostart_ = ScriptedAutostart();
}

std::unique_ptr<SettingsSectionModel> SettingsSectionModelTest::makeModel() {
    return std::make_unique<SettingsSectionModel>(*settings_, services_, autostart_,
                                                  new EffectPickerModel(*settings_, *store_, {}, {}),
                                                  new ShareRowModel(services_, timers_));
}

void SettingsSectionModelTest::optionsAreBoundBothWays_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("byDefault");
    QTest::newRow("auto-join") << QStringLiteral("autoJoinAtStart") << false;
    QTest::newRow("keep tint") << QStringLiteral("keepTintDuringSnooze") << true;
    QTest::newRow("quiet") << QStringLiteral("quietWhilePresenting") << true;
    QTest::newRow("daily") << QStringLiteral("showDailyReport") << true;
    QTest::newRow("weekly") << QStringLiteral("showWeeklyReport") << true;
}

void SettingsSectionModelTest::optionsAreBoundBothWays() {
    QFETCH(QString, key);
    QFETCH(bool, byDefault);
    const auto model = makeModel();
    QSignalSpy changes(model.get(), &SettingsSectionModel::optionsChanged);
    QCOMPARE(model->flag(key), byDefault);

    // A click writes the key at once.
    QVERIFY(model->setFlag(key, !byDefault));
    QCOMPARE(settings_->flag(key), !byDefault);
    QCOMPARE(changes.count(), 1);

    // A write made elsewhere shows.
    settings_->setFlag(key, byDefault);
    QCOMPARE(model->flag(key), byDefault);
    QCOMPARE(changes.count(), 2);

    // Other keys leave the options alone.
    settings_->setAlertEffect(QStringLiteral("radar"));
    QCOMPARE(changes.count(), 2);
}

// The checkboxes under "Start with computer", with the texts people know them by.
void SettingsSectionModelTest::optionsAreTheCheckboxesShownInOrder() {
    const auto model = makeModel();
    const SettingsOptionsModel& options = *model->options();
    QStringList shown;
    for (int row = 0; row < options.rowCount(); ++row) {
        const QModelIndex index = options.index(row);
        shown.append(index.data(role(options, "key")).toString() + QLatin1Char('|') +
                     index.data(role(options, "label")).toString() + QLatin1Char('|') +
                     index.data(role(options, "hint")).toString());
    }
    QCOMPARE(shown, (QStringList{
                        "autoJoinAtStart|Auto-join meetings at start time|Opens the Zoom/Teams link when a "
                        "meeting starts, unless you've already joined it.",
                        "keepTintDuringSnooze|Keep screen tint during snooze so I don't forget to join|",
                        "quietWhilePresenting|Hide screen effects while presenting or sharing|",
                        "showDailyReport|Show daily report each morning|",
                        "showWeeklyReport|Show weekly report on Fridays at 4 pm|",
                    }));
}

void SettingsSectionModelTest::everyLabelledFlagOfTheTableReachesTheSection_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    for (const SettingsKeys::Entry& entry : SettingsKeys::all()) {
        if (entry.kind == SettingKind::flag && *entry.description != '\0') {
            QTest::newRow(entry.key) << QString::fromLatin1(entry.key)
                                     << QString::fromUtf8(entry.description);
        }
    }
}

// Found by its label, as people find it: a checkbox wired to another row's key writes and shows that key.
void SettingsSectionModelTest::everyLabelledFlagOfTheTableReachesTheSection() {
    QFETCH(QString, key);
    QFETCH(QString, label);
    const auto model = makeModel();
    SettingsOptionsModel& options = *model->options();
    const QModelIndexList found =
        options.match(options.index(0), role(options, "label"), label, -1, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    const QModelIndex checkbox = found.constFirst();
    const int checkedRole = role(options, "checked");
    QCOMPARE(checkbox.data(role(options, "key")).toString(), key);
    const bool before = settings_->flag(key);
    QCOMPARE(checkbox.data(checkedRole).toBool(), before);

    // A click lands in the setting of the row's key, and in no other.
    QMap<QString, bool> expected = allFlags(*settings_);
    expected.insert(key, !before);
    QVERIFY(options.setData(checkbox, !before, checkedRole));
    QCOMPARE(allFlags(*settings_), expected);

    // A write to the setting shows in that checkbox, and only there.
    QSignalSpy shown(&options, &QAbstractItemModel::dataChanged);
    settings_->setFlag(key, before);
    QCOMPARE(checkbox.data(checkedRole).toBool(), before);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toModelIndex(), checkbox);
    QCOMPARE(shown.at(0).at(1).toModelIndex(), checkbox);
}

void SettingsSectionModelTest::keysThatAreNotOptionsAreRefused_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("flag without a label") << QStringLiteral("onboardingDone");
    QTest::newRow("shown elsewhere in the section") << QStringLiteral("customEffectsMainScreenOnly");
    QTest::newRow("text") << QStringLiteral("alertEffect");
    QTest::newRow("not a setting") << QStringLiteral("autoJoin");
}

void SettingsSectionModelTest::keysThatAreNotOptionsAreRefused() {
    QFETCH(QString, key);
    const auto model = makeModel();
    QSignalSpy changes(settings_.get(), &Settings::changed);
    QVERIFY(!model->setFlag(key, true));
    QVERIFY(!model->flag(key));
    QCOMPARE(changes.count(), 0);
}

void SettingsSectionModelTest::startWithComputerFollowsTheSystem() {
    autostart_.enabled = true;
    const auto model = makeModel();
    QVERIFY(model->startWithComputer());

    model->setStartWithComputer(false);
    QCOMPARE(autostart_.requests, QList<bool>{false});
    QVERIFY(!model->startWithComputer());
    QVERIFY(services_.logLines.isEmpty());

    // Changed outside the program: read again when the section shows.
    autostart_.enabled = true;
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
    autostart_.enabled = initially;
    autostart_.refusal = QStringLiteral("Permission denied");
    autostart_.answersLater = answersLater;
    const auto model = makeModel();
    QSignalSpy changes(model.get(), &SettingsSectionModel::startWithComputerChanged);

    model->setStartWithComputer(!initially);
    if (answersLater) {
        QVERIFY(services_.logLines.isEmpty());
        autostart_.pending();
    }

    QCOMPARE(services_.logLines,
             QStringList{QStringLiteral("Wendrel: failed to update login item: Permission denied")});
    QCOMPARE(model->startWithComputer(), initially);
    // Notified although the value stayed, so that the clicked checkbox shows the real state again.
    QCOMPARE(changes.count(), 1);
}

void SettingsSectionModelTest::answerAfterTheSectionIsGoneIsIgnored() {
    autostart_.answersLater = true;
    autostart_.refusal = QStringLiteral("no");
    makeModel()->setStartWithComputer(true);
    autostart_.pending();
    QVERIFY(services_.logLines.isEmpty());
}

QTEST_GUILESS_MAIN(SettingsSectionModelTest)
#include "tst_settingssectionmodel.moc"
