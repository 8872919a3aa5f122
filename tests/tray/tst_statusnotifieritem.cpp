#include "common/Settings.h"
#include "common/TimerSource.h"
#include "support/ShownToolTip.h"
#include "tray/SystemTrayIcon.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QMutex>
#include <QTest>
#include <QThread>
#include <memory>

namespace {

// The desktop's StatusNotifierWatcher, played by the test: it records who registers. It lives on a
// thread of its own, so that the tray icon's blocking questions to it get answers.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const {
        const QMutexLocker lock(&mutex_);
        return items_;
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        const QMutexLocker lock(&mutex_);
        items_ << service;
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    mutable QMutex mutex_;
    QStringList items_;
};

const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// The images of the item's IconPixmap property, as (width, height).
QList<QSize> iconPixmapSizes(const QString& service) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, itemPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << itemInterface << QStringLiteral("IconPixmap");
    // The item answers on this thread: wait for the answer while handling events.
    const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(get, 5000);
    QElapsedTimer waited;
    waited.start();
    while (!pending.isFinished() && waited.elapsed() < 6000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const QDBusMessage reply = pending.reply();
    QList<QSize> sizes;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return sizes;
    }
    const QDBusArgument images =
        reply.arguments().constFirst().value<QDBusVariant>().variant().value<QDBusArgument>();
    images.beginArray();
    while (!images.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray data;
        images.beginStructure();
        images >> width >> height >> data;
        images.endStructure();
        sizes << QSize(width, height);
    }
    images.endArray();
    return sizes;
}

} // namespace

// The tray icon on a desktop with a StatusNotifierWatcher on the session bus (a private one).
class StatusNotifierItemTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void itemRegistersAndAnswersActivate();
    void countdownLeavesTheSquareIconAlone();

private:
    QThread thread_;
    Watcher* watcher_ = nullptr;
    EventLoopTimers timers_;
    MemorySettings settings_;
    int clicks_ = 0;
    std::unique_ptr<SystemTrayIcon> item_;
    QString service_;
};

void StatusNotifierItemTest::initTestCase() {
    settings_.registerDefaults(SettingsKeys::registeredDefaults());
    thread_.start();
    watcher_ = new Watcher;
    watcher_->moveToThread(&thread_);
    // The watcher's connection is made and served on its thread.
    bool registered = false;
    QMetaObject::invokeMethod(
        watcher_,
        [this, &registered] {
            QDBusConnection bus =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"));
            registered =
                bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), watcher_,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                       QDBusConnection::ExportAllSignals) &&
                bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        },
        Qt::BlockingQueuedConnection);
    QVERIFY2(registered, "cannot play the watcher on the session bus");

    item_ = std::make_unique<SystemTrayIcon>(
        timers_, settings_,
        SystemTrayIcon::Actions{.click = [this] { ++clicks_; }, .open = {}, .settings = {}, .quit = {}});
    QTRY_COMPARE_WITH_TIMEOUT(watcher_->items().size(), 1, 10000);
    service_ = watcher_->items().constFirst();
    // A service name, or the path of an item on the caller's own connection.
    QVERIFY2(!service_.startsWith(QLatin1Char('/')), qPrintable(service_));
}

void StatusNotifierItemTest::cleanupTestCase() {
    item_.reset();
    QMetaObject::invokeMethod(
        watcher_, [] { QDBusConnection::disconnectFromBus(QStringLiteral("watcher")); },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete watcher_;
}

void StatusNotifierItemTest::itemRegistersAndAnswersActivate() {
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(service_).value());
    QDBusMessage activate =
        QDBusMessage::createMethodCall(service_, itemPath, itemInterface, QStringLiteral("Activate"));
    activate << 10 << 10;
    QDBusConnection::sessionBus().asyncCall(activate);
    QTRY_COMPARE_WITH_TIMEOUT(clicks_, 1, 5000);
}

// Qt sends every image of the item padded to a square, so text beside the beacon would only shrink it:
// the countdown stays in the tooltip and the icon keeps its images.
void StatusNotifierItemTest::countdownLeavesTheSquareIconAlone() {
    QVERIFY(!item_->trayShowsWideIcons());
    const QList<QSize> idle = iconPixmapSizes(service_);
    QVERIFY(!idle.isEmpty());
    item_->setCountdown(QStringLiteral(" 2m"), QStringLiteral("Design review"));
    QCOMPARE(shownAsToolTip(item_->trayIcon().toolTip()), QStringLiteral("Design review in 2m"));
    // A title is shown as written, never read as markup.
    item_->setCountdown(QStringLiteral(" 2m"), QStringLiteral("<img src=\"file:///etc/x.png\"><b>R&D</b>"));
    QCOMPARE(shownAsToolTip(item_->trayIcon().toolTip()),
             QStringLiteral("<img src=\"file:///etc/x.png\"><b>R&D</b> in 2m"));
    item_->setCountdown(QStringLiteral(" 2m"), QStringLiteral("Design review"));
    QCOMPARE(item_->shown().countdown, QString());
    QCOMPARE(iconPixmapSizes(service_), idle);
    for (const QSize& size : idle) {
        QCOMPARE(size.width(), size.height());
    }
}

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    StatusNotifierItemTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statusnotifieritem.moc"
