// The custom effects window on an X server: one window for the run, kept with its state when closed, and
// the keyboard: typing marks the title, Ctrl+S saves.
#include "common/Settings.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/ui/CustomEffectsWindowController.h"
#include "fakes/RecordingSystemServices.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The newline at the end is part of the source, so the draft and the saved file have to match it
// too.
QString script(const QString& name) {
    return QStringLiteral("Wendrel.register({ name: \"%1\", draw() {} });\n").arg(name);
}

// Compares only the start of the title, so a window marked as edited is counted too. Qt's list
// also contains hidden windows, which lets this find a second window that was never shown.
QList<QWindow*> effectsWindows() {
    QList<QWindow*> found;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->title().startsWith(QStringLiteral("Custom effects"))) {
            found.append(window);
        }
    }
    return found;
}

} // namespace

class CustomEffectsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingTwiceKeepsOneWindow();
    void typingMarksTheTitleAndCtrlSSaves();

private:
    // Asks the store for its folder, so the path matches the one the store writes to.
    QString pathOf(const QString& id) const {
        return QDir(store_->directory()).filePath(id + QStringLiteral(".js"));
    }

    // Members are destroyed in reverse order, so the controller goes before the services,
    // settings, store and folder beneath it.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<CustomEffectStore> store_;
    // Unlike the store, the settings and services are not renewed in init(), so what one test
    // leaves in them is still there for the next.
    MemorySettings settings_;
    RecordingSystemServices services_;
    std::unique_ptr<CustomEffectsWindowController> controller_;
    int previews_ = 0;
};

void CustomEffectsWindowTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    store_ = std::make_unique<CustomEffectStore>(folder_->filePath(QStringLiteral("Effects")));
    // Gives the window one effect to open, whose source becomes the draft that the typing test
    // edits.
    QVERIFY(store_->save(script(QStringLiteral("Stripes")), QStringLiteral("stripes")));
    controller_ = std::make_unique<CustomEffectsWindowController>(*store_, settings_, services_);
    previews_ = 0;
}

void CustomEffectsWindowTest::cleanup() {
    // The controller has to go first: the next init() replaces the folder and the store before it
    // creates a new controller, and the old one was built on that store.
    controller_.reset();
}

void CustomEffectsWindowTest::openingTwiceKeepsOneWindow() {
    // The function only counts its calls, so the end of the test can tell that this one was kept.
    controller_->show([this](const EffectChoice&, auto) { ++previews_; });
    QQuickView* window = controller_->window();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->status(), QQuickView::Ready);
    QCOMPARE(window->title(), QStringLiteral("Custom effects"));
    QCOMPARE(window->size(), QSize(860, 600));
    QCOMPARE(window->minimumSize(), QSize(680, 460));
    CustomEffectsModel* model = controller_->model();
    model->setDraft(QStringLiteral("unsaved"));

    // Closing hides; the next show brings back the same window and model, with the edit and the first
    // preview function.
    QSignalSpy closed(controller_.get(), &CustomEffectsWindowController::closed);
    window->close();
    QVERIFY(!window->isVisible());
    QCOMPARE(closed.count(), 1);
    controller_->show([](const EffectChoice&, auto) { QFAIL("the second preview function is not used"); });
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(controller_->window(), window);
    QCOMPARE(controller_->model(), model);
    QCOMPARE(model->draft(), QStringLiteral("unsaved"));
    QCOMPARE(effectsWindows().size(), 1);
    // The count goes from 0 to 1 through the function given to the first show(), although a second
    // was passed in between.
    model->runPreview();
    QCOMPARE(previews_, 1);
}

void CustomEffectsWindowTest::typingMarksTheTitleAndCtrlSSaves() {
    controller_->show([](const EffectChoice&, auto) {});
    QQuickView* window = controller_->window();
    // Key events and focus need an active window; an exposed one is not enough.
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* editor = window->rootObject()->property("scriptEditor").value<QQuickItem*>();
    QVERIFY(editor);
    auto* textArea = editor->property("textArea").value<QQuickItem*>();
    QVERIFY(textArea);
    textArea->forceActiveFocus();
    // Focus may arrive only after further events, so this check is repeated until it holds or
    // times out.
    QTRY_VERIFY(textArea->hasActiveFocus());
    // Typing at the very start makes the expected draft the typed text followed by the whole
    // original source.
    textArea->setProperty("cursorPosition", 0);

    // The Tab key puts in two spaces, not a tab character, and does not move the focus.
    QTest::keyClick(window, Qt::Key_Tab);
    for (const char key : {'/', '/', 'x'}) {
        QTest::keyClick(window, key);
    }
    QTest::keyClick(window, Qt::Key_Return);
    // Return keeps the indentation of the line it ends.
    const QString typed = QStringLiteral("  //x\n  ") + script(QStringLiteral("Stripes"));
    QCOMPARE(controller_->model()->draft(), typed);
    QCOMPARE(window->title(), QStringLiteral("Custom effects •"));
    QVERIFY(QFile::exists(pathOf(QStringLiteral("stripes"))));

    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    // Reads the file directly and without waiting, so the save has to be complete by the time the
    // key press has been handled.
    QFile file(pathOf(QStringLiteral("stripes")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), typed);
    QCOMPARE(window->title(), QStringLiteral("Custom effects"));
    QCOMPARE(controller_->model()->error(), std::nullopt);

    // Undo takes the typing back in the text area, and the draft follows.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    // Checks only that the draft changed, not how many keystrokes a single undo takes back. The
    // draft then differs from the saved file, so the title is marked again.
    QVERIFY(controller_->model()->draft() != typed);
    QCOMPARE(window->title(), QStringLiteral("Custom effects •"));
}

QTEST_MAIN(CustomEffectsWindowTest)
#include "tst_customeffectswindow.moc"
