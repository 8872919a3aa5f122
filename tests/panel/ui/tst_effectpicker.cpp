// The alert effect picker of the settings section as the user opens it and chooses, over in-memory
// settings and a temporary effects folder.
#include "common/Settings.h"
#include "customeffects/CustomEffectStore.h"
#include "panel/EffectPickerModel.h"
#include "ui/QmlEngineSetup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The visible items of that name under `item`, in the order of the item tree.
void collect(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found) {
    if (!item->isVisible()) {
        return;
    }
    if (item->objectName() == objectName) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collect(child, objectName, found);
    }
}

} // namespace

class EffectPickerTest : public QObject {
    Q_OBJECT
private slots:
    void openListShowsEveryEntryUnderItsSection();
};

// Open, the list shows each section's title once above its entries and the selection checked; choosing
// an entry stores it, closes the list and names it on the button; a custom effect saved meanwhile joins
// the list.
void EffectPickerTest::openListShowsEveryEntryUnderItsSection() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    CustomEffectStore store(folder.path());
    MemorySettings settings;
    settings.registerDefaults(SettingsKeys::registeredDefaults());
    EffectPickerModel model(settings, store, {}, {});

    QQmlEngine engine;
    setUpQmlEngine(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Wendrel.Panel\nEffectPicker { width: 300 }\n", QUrl());
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}}));
    auto* picker = qobject_cast<QQuickItem*>(made.get());
    QVERIFY2(picker, qPrintable(component.errorString()));
    QQuickWindow window;
    window.resize(320, 900);
    picker->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto shown = [&window](const char* name) {
        QList<QQuickItem*> found;
        collect(window.contentItem(), QString::fromLatin1(name), found);
        return found;
    };
    const auto texts = [](const QList<QQuickItem*>& items) {
        QStringList found;
        for (const QQuickItem* item : items) {
            found << item->property("text").toString();
        }
        return found;
    };
    const auto button = [&shown] { return shown("effectMenuButton").value(0); };
    QVERIFY(button());
    QCOMPARE(button()->property("text").toString(), QStringLiteral("Edge glow"));
    QVERIFY(shown("effectEntry").isEmpty());

    picker->setProperty("open", true);
    QCOMPARE(shown("effectEntry").size(), 15);
    QCOMPARE(texts(shown("effectEntry")).first(), QStringLiteral("Random"));
    QCOMPARE(texts(shown("effectSection")),
             (QStringList{QStringLiteral("Border animation"), QStringLiteral("Full-screen animation"),
                          QStringLiteral("Gradually filling screen")}));
    QCOMPARE(shown("effectChecked").size(), 1);
    QVERIFY(shown("effectEntry").at(1)->isAncestorOf(shown("effectChecked").first()));

    QSignalSpy frame(&window, &QQuickWindow::frameSwapped);
    window.update();
    QVERIFY(frame.wait(1000));
    QQuickItem* curtains = shown("effectEntry").at(13);
    QCOMPARE(curtains->property("text").toString(), QStringLiteral("Closing curtains"));
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      curtains->mapToScene(QPointF(curtains->width() / 2, curtains->height() / 2)).toPoint());
    QCOMPARE(settings.alertEffect(), QStringLiteral("curtains"));
    QVERIFY(shown("effectEntry").isEmpty());
    QCOMPARE(button()->property("text").toString(), QStringLiteral("Closing curtains"));

    picker->setProperty("open", true);
    QVERIFY(store.save(QStringLiteral("Wendrel.register({ name: \"Siren\", mode: \"2d\", frame() {} });")));
    QCOMPARE(shown("effectEntry").size(), 16);
    QCOMPARE(texts(shown("effectSection")).last(), QStringLiteral("Custom"));
    QCOMPARE(texts(shown("effectEntry")).last(), QStringLiteral("Siren"));
    QVERIFY(shown("effectEntry").at(13)->isAncestorOf(shown("effectChecked").first()));
}

QTEST_MAIN(EffectPickerTest)
#include "tst_effectpicker.moc"
