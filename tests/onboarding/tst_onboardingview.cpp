#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "fakes/FakePresenceBackend.h"
#include "onboarding/ui/OnboardingWindowController.h"
#include "ui/ViewSnapshot.h"

#include <QQuickItem>
#include <QTest>

namespace {

QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (root == nullptr) {
        return nullptr;
    }
    if (root->objectName() == name) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Whether the item and all its parents show.
bool isShown(const QQuickItem* item) {
    for (; item != nullptr; item = item->parentItem()) {
        if (!item->isVisible() || item->opacity() <= 0) {
            return false;
        }
    }
    return true;
}

} // namespace

// The onboarding window as the user meets it, on the offscreen platform: clicks and keys go to the
// real view over the real model; the controller's side is recorded.
class OnboardingViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ViewSnapshot::useSoftwareRenderer(); }
    void init();
    void cleanup() { controller_.reset(); }
    void opensAtTheStepAskedFor_data();
    void opensAtTheStepAskedFor();
    void grantedSlidesToTheAccessibilityStep();
    void refusedShowsTheDeclinedStateAndReturnTriesAgain();
    void outlookHelpUnfolds();
    void doneAndSkipFinish_data();
    void doneAndSkipFinish();
    void closingTheWindowFinishesNothing();

private:
    void show(OnboardingWindow::Step step);
    QQuickItem* item(const QString& name) const {
        return findItem(controller_->window() ? controller_->window()->rootObject() : nullptr, name);
    }
    void click(const QString& name);

    std::unique_ptr<SimulatedClock> clock_;
    FakePresenceBackend presence_;
    MemorySettings settings_;
    QList<std::function<void(bool)>> requests_;
    int finishes_ = 0;
    std::unique_ptr<OnboardingWindowController> controller_;
};

void OnboardingViewTest::init() {
    clock_ = std::make_unique<SimulatedClock>(Instant::fromSecondsSince1970(1772442000));
    presence_.trusted = false;
    requests_.clear();
    finishes_ = 0;
    controller_ = std::make_unique<OnboardingWindowController>([this](OnboardingModel::Step step) {
        return std::make_unique<OnboardingModel>(
            step,
            OnboardingCallbacks{
                .requestCalendar =
                    [this](std::function<void(bool)> completion) { requests_.append(completion); },
                .finish = [this] { ++finishes_; },
                .addCalendar = {},
                .open = {},
                .findCalendars = {},
                .findThunderbirdCalendars = {},
            },
            presence_, *clock_, settings_);
    });
}

void OnboardingViewTest::show(OnboardingWindow::Step step) {
    controller_->show(step);
    QVERIFY(controller_->window());
    QVERIFY(controller_->window()->rootObject());
    QVERIFY(QTest::qWaitForWindowExposed(controller_->window()));
}

void OnboardingViewTest::click(const QString& name) {
    QQuickItem* target = item(name);
    QVERIFY2(target, qPrintable(name));
    QVERIFY2(isShown(target), qPrintable(name + QStringLiteral(" is hidden")));
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(controller_->window(), Qt::LeftButton, {}, centre.toPoint());
}

void OnboardingViewTest::opensAtTheStepAskedFor_data() {
    QTest::addColumn<OnboardingWindow::Step>("step");
    QTest::addColumn<QString>("shownStep");
    QTest::addColumn<QString>("longDot");
    QTest::addColumn<QString>("shortDot");

    QTest::newRow("calendar") << OnboardingWindow::Step::calendar << "calendarStep"
                              << "stepDot0"
                              << "stepDot1";
    QTest::newRow("accessibility") << OnboardingWindow::Step::accessibility << "accessibilityStep"
                                   << "stepDot1"
                                   << "stepDot0";
}

void OnboardingViewTest::opensAtTheStepAskedFor() {
    QFETCH(OnboardingWindow::Step, step);
    QFETCH(QString, shownStep);
    QFETCH(QString, longDot);
    QFETCH(QString, shortDot);

    show(step);
    QCOMPARE(controller_->window()->size(), QSize(520, 560));
    QVERIFY(isShown(item(shownStep)));
    QCOMPARE(item(longDot)->width(), 18.0);
    QCOMPARE(item(shortDot)->width(), 6.0);
}

void OnboardingViewTest::grantedSlidesToTheAccessibilityStep() {
    show(OnboardingWindow::Step::calendar);
    click(QStringLiteral("allowCalendar"));
    QCOMPARE(requests_.size(), 1);
    requests_.takeFirst()(true);

    QTRY_VERIFY(item(QStringLiteral("accessibilityStep")) != nullptr);
    QTRY_COMPARE(item(QStringLiteral("accessibilityStep"))->x(), 0.0);
    QTRY_VERIFY(item(QStringLiteral("calendarStep")) == nullptr ||
                !isShown(item(QStringLiteral("calendarStep"))));
    QTRY_COMPARE(item(QStringLiteral("stepDot1"))->width(), 18.0);
    QVERIFY(isShown(item(QStringLiteral("allowAccessibility"))));
}

void OnboardingViewTest::refusedShowsTheDeclinedStateAndReturnTriesAgain() {
    show(OnboardingWindow::Step::calendar);
    QVERIFY(!isShown(item(QStringLiteral("calendarDeclined"))));
    click(QStringLiteral("allowCalendar"));
    requests_.takeFirst()(false);

    QVERIFY(isShown(item(QStringLiteral("calendarDeclined"))));
    QVERIFY(!isShown(item(QStringLiteral("allowCalendar"))));
    QTest::keyClick(controller_->window(), Qt::Key_Return);
    QCOMPARE(requests_.size(), 1);
    requests_.takeFirst()(false);
    click(QStringLiteral("tryAgain"));
    QCOMPARE(requests_.size(), 1);
}

void OnboardingViewTest::outlookHelpUnfolds() {
    show(OnboardingWindow::Step::calendar);
    QVERIFY(!isShown(item(QStringLiteral("outlookHelpSteps"))));
    QCOMPARE(item(QStringLiteral("outlookHelpChevron"))->rotation(), 0.0);

    click(QStringLiteral("outlookHelpHeader"));
    QVERIFY(isShown(item(QStringLiteral("outlookHelpSteps"))));
    QTRY_COMPARE(item(QStringLiteral("outlookHelpChevron"))->rotation(), 90.0);

    click(QStringLiteral("outlookHelpHeader"));
    QVERIFY(!isShown(item(QStringLiteral("outlookHelpSteps"))));
    QTRY_COMPARE(item(QStringLiteral("outlookHelpChevron"))->rotation(), 0.0);
}

void OnboardingViewTest::doneAndSkipFinish_data() {
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("button");

    QTest::newRow("Done") << true << "done";
    QTest::newRow("Skip for now") << false << "skip";
}

void OnboardingViewTest::doneAndSkipFinish() {
    QFETCH(bool, trusted);
    QFETCH(QString, button);

    presence_.trusted = trusted;
    show(OnboardingWindow::Step::accessibility);
    QCOMPARE(isShown(item(QStringLiteral("accessibilityOn"))), trusted);
    click(button);
    QCOMPARE(finishes_, 1);
}

void OnboardingViewTest::closingTheWindowFinishesNothing() {
    show(OnboardingWindow::Step::accessibility);
    controller_->window()->close();
    QTRY_VERIFY(controller_->window() == nullptr);
    QTRY_VERIFY(controller_->model() == nullptr);
    QCOMPARE(finishes_, 0);
}

QTEST_MAIN(OnboardingViewTest)
#include "tst_onboardingview.moc"
