#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "fakes/FakePresenceBackend.h"
#include "onboarding/OnboardingModel.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(OnboardingModel::Step)

// The first-run window's state and actions over a scripted desktop and a simulated clock.
class OnboardingModelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void calendarAnswers_data();
    void calendarAnswers();
    void anAnswerAfterTheWindowHasGoneIsIgnored();
    void foundCalendarsAreOfferedBeforeAsking_data();
    void foundCalendarsAreOfferedBeforeAsking();
    void thunderbirdCalendarsAreOfferedWhileNotRead_data();
    void thunderbirdCalendarsAreOfferedWhileNotRead();
    void trustIsPolledEverySecondUntilOn();
    void eachPressRestartsTheOnePoll();
    void finishingOnlyFromTheAccessibilityStep();
    void buttonsOpenTheDesktopPages();

private:
    std::unique_ptr<OnboardingModel> makeModel(OnboardingModel::Step step);
    void advance(double seconds) { clock_->advanceTo(clock_->now() + seconds); }

    std::unique_ptr<SimulatedClock> clock_;
    std::unique_ptr<FakePresenceBackend> presence_;
    std::unique_ptr<MemorySettings> settings_;
    // What the model asked of its controller.
    QList<std::function<void(bool)>> calendarRequests_;
    int finishes_ = 0;
    int addCalendarDialogs_ = 0;
    QList<OnboardingModel::Page> openedPages_;
    QStringList foundOnDisk_;
    QStringList foundInThunderbird_;
};

void OnboardingModelTest::init() {
    clock_ = std::make_unique<SimulatedClock>(Instant::fromSecondsSince1970(1772442000));
    presence_ = std::make_unique<FakePresenceBackend>();
    presence_->trusted = false;
    settings_ = std::make_unique<MemorySettings>();
    calendarRequests_.clear();
    finishes_ = 0;
    addCalendarDialogs_ = 0;
    openedPages_.clear();
    foundOnDisk_.clear();
    foundInThunderbird_.clear();
}

std::unique_ptr<OnboardingModel> OnboardingModelTest::makeModel(OnboardingModel::Step step) {
    OnboardingCallbacks actions{
        .requestCalendar =
            [this](std::function<void(bool)> completion) { calendarRequests_.append(completion); },
        .finish = [this] { ++finishes_; },
        .addCalendar = [this] { ++addCalendarDialogs_; },
        .open = [this](OnboardingModel::Page page) { openedPages_.append(page); },
        .findCalendars = [this] { return foundOnDisk_; },
        .findThunderbirdCalendars = [this] { return foundInThunderbird_; },
    };
    return std::make_unique<OnboardingModel>(step, std::move(actions), *presence_, *clock_, *settings_);
}

void OnboardingModelTest::calendarAnswers_data() {
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<OnboardingModel::Step>("step");
    QTest::addColumn<bool>("denied");

    QTest::newRow("granted") << QList<bool>{true} << OnboardingModel::Step::accessibility << false;
    QTest::newRow("refused") << QList<bool>{false} << OnboardingModel::Step::calendar << true;
    QTest::newRow("refused, then granted on trying again")
        << QList<bool>{false, true} << OnboardingModel::Step::accessibility << true;
    QTest::newRow("refused twice") << QList<bool>{false, false} << OnboardingModel::Step::calendar << true;
}

void OnboardingModelTest::calendarAnswers() {
    QFETCH(QList<bool>, answers);
    QFETCH(OnboardingModel::Step, step);
    QFETCH(bool, denied);

    const auto model = makeModel(OnboardingModel::Step::calendar);
    QSignalSpy stepChanges(model.get(), &OnboardingModel::stepChanged);
    for (const bool answer : answers) {
        model->allowCalendar();
        QVERIFY(model->requestingCalendar());
        // A second press while the answer is awaited asks nothing more.
        model->allowCalendar();
        QCOMPARE(calendarRequests_.size(), 1);
        calendarRequests_.takeFirst()(answer);
        QVERIFY(!model->requestingCalendar());
    }
    QCOMPARE(model->step(), step);
    QCOMPARE(model->calendarDenied(), denied);
    QCOMPARE(stepChanges.size(), step == OnboardingModel::Step::accessibility ? 1 : 0);
    // There is no way back from the accessibility step.
    model->allowCalendar();
    QCOMPARE(calendarRequests_.size(), step == OnboardingModel::Step::accessibility ? 0 : 1);
}

void OnboardingModelTest::anAnswerAfterTheWindowHasGoneIsIgnored() {
    auto model = makeModel(OnboardingModel::Step::calendar);
    model->allowCalendar();
    QCOMPARE(calendarRequests_.size(), 1);
    model.reset();
    calendarRequests_.takeFirst()(true);
}

void OnboardingModelTest::foundCalendarsAreOfferedBeforeAsking_data() {
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("sources");

    const QStringList listed{QStringLiteral("/home/ann/work.ics")};
    QTest::newRow("added") << true
                           << listed + QStringList{QStringLiteral("/home/ann/.calendars"),
                                                   QStringLiteral("/home/ann/shared/team")};
    QTest::newRow("left") << false << listed;
}

void OnboardingModelTest::foundCalendarsAreOfferedBeforeAsking() {
    QFETCH(bool, accept);
    QFETCH(QStringList, sources);

    settings_->setCalendarSources({QStringLiteral("/home/ann/work.ics")});
    foundOnDisk_ = {QStringLiteral("/home/ann/.calendars"), QStringLiteral("/home/ann/shared/team")};
    const auto model = makeModel(OnboardingModel::Step::calendar);
    model->allowCalendar();
    QCOMPARE(model->foundCalendars(), foundOnDisk_);
    QVERIFY2(calendarRequests_.isEmpty(), "access is asked for once the offer is answered");

    if (accept) {
        model->addFoundCalendars();
    } else {
        model->skipFoundCalendars();
    }
    QCOMPARE(settings_->calendarSources(), sources);
    QVERIFY(model->foundCalendars().isEmpty());
    QCOMPARE(calendarRequests_.size(), 1);
    // Answering twice asks once.
    model->addFoundCalendars();
    model->skipFoundCalendars();
    QCOMPARE(calendarRequests_.size(), 1);
}

void OnboardingModelTest::thunderbirdCalendarsAreOfferedWhileNotRead_data() {
    QTest::addColumn<bool>("alreadyRead");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("readAfter");
    QTest::newRow("added") << false << true << true << true;
    QTest::newRow("left") << false << false << true << false;
    QTest::newRow("read already, not offered") << true << true << false << true;
}

void OnboardingModelTest::thunderbirdCalendarsAreOfferedWhileNotRead() {
    QFETCH(bool, alreadyRead);
    QFETCH(bool, accept);
    QFETCH(bool, offered);
    QFETCH(bool, readAfter);

    settings_->setThunderbirdCalendars(alreadyRead);
    foundInThunderbird_ = {QStringLiteral("Work — Thunderbird (default-release)")};
    const auto model = makeModel(OnboardingModel::Step::calendar);
    model->allowCalendar();
    QCOMPARE(model->offeringFoundCalendars(), offered);
    QCOMPARE(model->foundThunderbirdCalendars(), offered ? foundInThunderbird_ : QStringList());
    QVERIFY(model->foundCalendars().isEmpty());
    if (offered) {
        QVERIFY(calendarRequests_.isEmpty());
        if (accept) {
            model->addFoundCalendars();
        } else {
            model->skipFoundCalendars();
        }
    }
    QCOMPARE(settings_->thunderbirdCalendars(), readAfter);
    QVERIFY(settings_->calendarSources().isEmpty());
    QVERIFY(!model->offeringFoundCalendars());
    QCOMPARE(calendarRequests_.size(), 1);
}

void OnboardingModelTest::trustIsPolledEverySecondUntilOn() {
    const auto model = makeModel(OnboardingModel::Step::accessibility);
    QVERIFY(!model->accessibilityTrusted());
    QSignalSpy trustChanges(model.get(), &OnboardingModel::accessibilityTrustedChanged);

    model->allowAccessibility();
    QCOMPARE(presence_->accessRequests, 1);
    QVERIFY(model->isPollingTrust());
    advance(3);
    QVERIFY(!model->accessibilityTrusted());

    // Turned on in the desktop's settings half a second after a poll: seen at the next one.
    advance(0.5);
    presence_->trusted = true;
    advance(0.4);
    QVERIFY(!model->accessibilityTrusted());
    advance(0.2);
    QVERIFY(model->accessibilityTrusted());
    QCOMPARE(trustChanges.size(), 1);
    QVERIFY(!model->isPollingTrust());

    // Polling has stopped, and trust never goes back while the window is open.
    const int queries = presence_->trustQueries;
    presence_->trusted = false;
    advance(5);
    QCOMPARE(presence_->trustQueries, queries);
    QVERIFY(model->accessibilityTrusted());
}

void OnboardingModelTest::eachPressRestartsTheOnePoll() {
    const auto model = makeModel(OnboardingModel::Step::accessibility);
    model->allowAccessibility();
    advance(0.6);
    model->allowAccessibility();
    advance(0.6);
    model->openAccessibilitySettings();
    QCOMPARE(presence_->accessRequests, 3);

    // The last press started the one timer that runs: one question a second, from that press on.
    const int queries = presence_->trustQueries;
    advance(0.9);
    QCOMPARE(presence_->trustQueries, queries);
    advance(5);
    QCOMPARE(presence_->trustQueries, queries + 5);
}

void OnboardingModelTest::finishingOnlyFromTheAccessibilityStep() {
    const auto calendarStep = makeModel(OnboardingModel::Step::calendar);
    calendarStep->finish();
    QCOMPARE(finishes_, 0);

    // "Skip for now" while polling: finishing stops the poll.
    const auto accessibilityStep = makeModel(OnboardingModel::Step::accessibility);
    accessibilityStep->allowAccessibility();
    accessibilityStep->finish();
    QCOMPARE(finishes_, 1);
    QVERIFY(!accessibilityStep->isPollingTrust());
}

void OnboardingModelTest::buttonsOpenTheDesktopPages() {
    presence_->trusted = true;
    const auto model = makeModel(OnboardingModel::Step::calendar);
    QVERIFY2(model->accessibilityTrusted(), "trust is read when the window opens");
    model->openOnlineAccounts();
    model->openCalendarApp();
    model->addCalendar();
    model->openAccessibilitySettings();
    QCOMPARE(openedPages_, (QList<OnboardingModel::Page>{OnboardingModel::Page::onlineAccounts,
                                                         OnboardingModel::Page::calendarApp,
                                                         OnboardingModel::Page::accessibilitySettings}));
    QCOMPARE(addCalendarDialogs_, 1);
}

QTEST_GUILESS_MAIN(OnboardingModelTest)
#include "tst_onboardingmodel.moc"
