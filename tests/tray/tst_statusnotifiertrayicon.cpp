#include "common/Colors.h"
#include "common/Settings.h"
#include "common/TimerSource.h"
#include "support/ShownToolTip.h"
#include "tray/DBusMenuTypes.h"
#include "tray/StatusNotifierItem.h"
#include "tray/StatusNotifierTrayIcon.h"
#include "tray/StatusNotifierTypes.h"
#include "tray/TrayIconImage.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

namespace {

const QString itemPath = QString::fromLatin1(StatusNotifierItem::objectPath);
const QString itemInterface = QString::fromLatin1(StatusNotifierItem::interfaceName);
const QString menuPath = QString::fromLatin1(StatusNotifierTrayIcon::menuPath);
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// The desktop's StatusNotifierWatcher, played by the test on a thread and a connection of its own: it
// records the items that register, whether a host shows them, and the signals they send. A silent
// watcher never answers a registration.
class Watcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    explicit Watcher(bool silent)
        : silent_(silent) {}

    bool isHostRegistered() const { return host_; }
    int protocolVersion() const { return 0; }
    QStringList items() const {
        const QMutexLocker lock(&mutex_);
        return items_;
    }
    int newIcons() const { return newIcons_; }
    int newToolTips() const { return newToolTips_; }
    QStringList labels() const {
        const QMutexLocker lock(&mutex_);
        return labels_;
    }
    QStringList statuses() const {
        const QMutexLocker lock(&mutex_);
        return statuses_;
    }
    void forgetSignals() {
        const QMutexLocker lock(&mutex_);
        newIcons_ = 0;
        newToolTips_ = 0;
        labels_.clear();
        statuses_.clear();
    }
    // On the watcher's thread: a host comes or goes.
    void setHost(bool registered) {
        host_ = registered;
        if (registered) {
            emit StatusNotifierHostRegistered();
        } else {
            emit StatusNotifierHostUnregistered();
        }
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        if (silent_) {
            setDelayedReply(true);
            return;
        }
        const QStringList names{QStringLiteral("NewIcon"), QStringLiteral("NewToolTip"),
                                QStringLiteral("NewStatus"), QStringLiteral("XAyatanaNewLabel")};
        const char* receivers[] = {SLOT(onNewIcon()), SLOT(onNewToolTip()), SLOT(onNewStatus(QString)),
                                   SLOT(onNewLabel(QString, QString))};
        for (int i = 0; i < names.size(); ++i) {
            connection().connect(service, itemPath, itemInterface, names.at(i), this, receivers[i]);
        }
        const QMutexLocker lock(&mutex_);
        items_ << service;
    }
    void RegisterStatusNotifierHost(const QString&) {}

private slots:
    void onNewIcon() { ++newIcons_; }
    void onNewToolTip() { ++newToolTips_; }
    void onNewStatus(const QString& status) {
        const QMutexLocker lock(&mutex_);
        statuses_ << status;
    }
    void onNewLabel(const QString& label, const QString& guide) {
        const QMutexLocker lock(&mutex_);
        labels_ << label + QLatin1Char('|') + guide;
    }

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    const bool silent_;
    std::atomic<bool> host_ = true;
    std::atomic<int> newIcons_ = 0;
    std::atomic<int> newToolTips_ = 0;
    mutable QMutex mutex_;
    QStringList items_;
    QStringList labels_;
    QStringList statuses_;
};

// A watcher on the session bus for as long as the object lives.
class RunningWatcher {
public:
    explicit RunningWatcher(bool silent = false)
        : watcher_(new Watcher(silent))
        , connectionName_(QStringLiteral("watcher-%1").arg(++started_)) {
        thread_.start();
        watcher_->moveToThread(&thread_);
        QMetaObject::invokeMethod(
            watcher_,
            [this] {
                QDBusConnection bus =
                    QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
                running_ = bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), watcher_,
                                              QDBusConnection::ExportAllSlots |
                                                  QDBusConnection::ExportAllProperties |
                                                  QDBusConnection::ExportAllSignals) &&
                           bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
            },
            Qt::BlockingQueuedConnection);
    }
    ~RunningWatcher() {
        QMetaObject::invokeMethod(
            watcher_,
            [this] {
                QDBusConnection::disconnectFromBus(connectionName_);
                // Deleted on the test's thread once its own has stopped.
                watcher_->moveToThread(QCoreApplication::instance()->thread());
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
        delete watcher_;
    }
    RunningWatcher(const RunningWatcher&) = delete;
    RunningWatcher& operator=(const RunningWatcher&) = delete;

    bool isRunning() const { return running_; }
    Watcher& operator*() const { return *watcher_; }
    Watcher* operator->() const { return watcher_; }
    void setHost(bool registered) {
        QMetaObject::invokeMethod(
            watcher_, [this, registered] { watcher_->setHost(registered); }, Qt::BlockingQueuedConnection);
    }

private:
    static inline int started_ = 0;
    QThread thread_;
    Watcher* watcher_;
    QString connectionName_;
    bool running_ = false;
};

// The host's side: calls to the item over a connection of its own, answered while the test waits.
QDBusConnection host() {
    static const QDBusConnection connection =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("host"));
    return connection;
}

QDBusMessage callAndWait(const QDBusMessage& message) {
    const QDBusPendingCall pending = host().asyncCall(message, 5000);
    QElapsedTimer waited;
    waited.start();
    while (!pending.isFinished() && waited.elapsed() < 6000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return pending.reply();
}

QDBusMessage callItem(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    return callAndWait(call);
}

// A property of the item or the menu; complex values come as a QDBusArgument.
QVariant dbusProperty(const QString& service, const QString& path, const QString& interface,
                      const QString& name) {
    const QDBusMessage reply = callItem(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QVariant itemProperty(const QString& service, const QString& name) {
    return dbusProperty(service, itemPath, itemInterface, name);
}

QList<StatusNotifierPixmap> iconPixmaps(const QString& service) {
    return qdbus_cast<QList<StatusNotifierPixmap>>(itemProperty(service, QStringLiteral("IconPixmap")));
}

StatusNotifierToolTip toolTip(const QString& service) {
    return qdbus_cast<StatusNotifierToolTip>(itemProperty(service, QStringLiteral("ToolTip")));
}

DBusMenuLayoutItem menuLayout(const QString& service) {
    const QDBusMessage reply =
        callItem(service, menuPath, menuInterface, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
        return {};
    }
    return qdbus_cast<DBusMenuLayoutItem>(reply.arguments().at(1));
}

// The menu's entries as their labels, "-" for a separator.
QStringList menuLabels(const DBusMenuLayoutItem& root) {
    QStringList labels;
    for (const DBusMenuLayoutItem& child : root.children) {
        labels << (child.properties.value(QStringLiteral("type")) == QStringLiteral("separator")
                       ? QStringLiteral("-")
                       : child.properties.value(QStringLiteral("label")).toString());
    }
    return labels;
}

int menuId(const QString& service, const QString& label) {
    for (const DBusMenuLayoutItem& child : menuLayout(service).children) {
        if (child.properties.value(QStringLiteral("label")).toString() == label) {
            return child.id;
        }
    }
    return -1;
}

} // namespace

class StatusNotifierTrayIconTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fallsBackWithoutWatcherAndTakesOverWhenOneAppears();
    void silentWatcherMeansFallbackAfterTheTimeout();
    void registersItsOwnNameWithTheItemsProperties_data();
    void registersItsOwnNameWithTheItemsProperties();
    void iconPixmapIsTheBeaconAtOneAndTwoTimes_data();
    void iconPixmapIsTheBeaconAtOneAndTwoTimes();
    void countdownGoesIntoLabelAndToolTip_data();
    void countdownGoesIntoLabelAndToolTip();
    void menuHasTheTrayMenuEntries();
    void menuEventRunsItsAction_data();
    void menuEventRunsItsAction();
    void menuRefusesUnknownItems();
    void activateRunsClickAtThePointer_data();
    void activateRunsClickAtThePointer();
    void spinSendsIconsOnlyWhileAHostShowsTheItem();
    void spinEncodesEachTurnOnce();

private:
    // Starts the icon against the running watcher and waits for it to register.
    bool startRegistered();
    std::unique_ptr<StatusNotifierTrayIcon>
    makeIcon(int timeoutMs = StatusNotifierTrayIcon::defaultTimeoutMs);

    EventLoopTimers timers_;
    MemorySettings settings_;
    QStringList called_;
    std::unique_ptr<RunningWatcher> watcher_;
    std::unique_ptr<StatusNotifierTrayIcon> icon_;
};

void StatusNotifierTrayIconTest::initTestCase() {
    registerStatusNotifierTypes();
    registerDBusMenuTypes();
    settings_.registerDefaults(SettingsKeys::registeredDefaults());
    QVERIFY2(host().isConnected(), "no session bus");
}

void StatusNotifierTrayIconTest::init() {
    called_.clear();
    settings_.setCountdownInIcon(true);
}

void StatusNotifierTrayIconTest::cleanup() {
    icon_.reset();
    watcher_.reset();
}

std::unique_ptr<StatusNotifierTrayIcon> StatusNotifierTrayIconTest::makeIcon(int timeoutMs) {
    return std::make_unique<StatusNotifierTrayIcon>(
        timers_, settings_,
        SystemTrayIcon::Actions{
            .click = [this] { called_ << QStringLiteral("click"); },
            .open = [this] { called_ << QStringLiteral("open"); },
            .settings = [this] { called_ << QStringLiteral("settings"); },
            .quit = [this] { called_ << QStringLiteral("quit"); },
        },
        QDBusConnection::sessionBus(), timeoutMs);
}

bool StatusNotifierTrayIconTest::startRegistered() {
    watcher_ = std::make_unique<RunningWatcher>();
    if (!watcher_->isRunning()) {
        qWarning("cannot play the watcher on the session bus");
        return false;
    }
    icon_ = makeIcon();
    QElapsedTimer waited;
    waited.start();
    while (!(icon_->isRegistered() && icon_->hostRegistered()) && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return icon_->isRegistered() && icon_->hostRegistered() &&
           (*watcher_)->items().contains(icon_->serviceName());
}

void StatusNotifierTrayIconTest::fallsBackWithoutWatcherAndTakesOverWhenOneAppears() {
    icon_ = makeIcon();
    QTRY_VERIFY_WITH_TIMEOUT(icon_->fallback() != nullptr, 5000);
    QVERIFY(!icon_->isRegistered());
    // The fallback shows what the icon was told.
    icon_->setCountdown(QStringLiteral(" 2m"), QStringLiteral("Design review"));
    QCOMPARE(shownAsToolTip(icon_->fallback()->trayIcon().toolTip()), QStringLiteral("Design review in 2m"));
    icon_->setIcon(SystemColors::red());
    QCOMPARE(icon_->fallback()->shown().beaconColor, std::optional<QColor>(SystemColors::red()));

    watcher_ = std::make_unique<RunningWatcher>();
    QVERIFY(watcher_->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(icon_->isRegistered(), 5000);
    QCOMPARE(icon_->fallback(), nullptr);
    QVERIFY((*watcher_)->items().contains(icon_->serviceName()));
    QCOMPARE(toolTip(icon_->serviceName()).description, QStringLiteral("Design review in 2m"));
    // The description is markup to the host: a title in it shows as written.
    icon_->setCountdown(QStringLiteral(" 2m"), QStringLiteral("<font size=6>R&D</font>"));
    QTextDocument shown;
    shown.setHtml(toolTip(icon_->serviceName()).description);
    QCOMPARE(shown.toPlainText(), QStringLiteral("<font size=6>R&D</font> in 2m"));

    // The desktop's shell restarts: the icon goes back to the tray until the next watcher.
    watcher_.reset();
    QTRY_VERIFY_WITH_TIMEOUT(icon_->fallback() != nullptr, 5000);
    QVERIFY(!icon_->isRegistered());
    watcher_ = std::make_unique<RunningWatcher>();
    QTRY_VERIFY_WITH_TIMEOUT(icon_->isRegistered() && icon_->fallback() == nullptr, 5000);
    QVERIFY((*watcher_)->items().contains(icon_->serviceName()));
}

void StatusNotifierTrayIconTest::silentWatcherMeansFallbackAfterTheTimeout() {
    watcher_ = std::make_unique<RunningWatcher>(true);
    QVERIFY(watcher_->isRunning());
    QElapsedTimer elapsed;
    elapsed.start();
    icon_ = makeIcon(400);
    QTest::qWait(200);
    QCOMPARE(icon_->fallback(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(icon_->fallback() != nullptr, 5000);
    QVERIFY2(elapsed.elapsed() >= 350, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(!icon_->isRegistered());
}

void StatusNotifierTrayIconTest::registersItsOwnNameWithTheItemsProperties_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("Category") << "Category" << QVariant(QStringLiteral("ApplicationStatus"));
    QTest::newRow("Title") << "Title" << QVariant(QStringLiteral("Wendrel"));
    QTest::newRow("Id") << "Id" << QVariant(QStringLiteral("wendrel"));
    QTest::newRow("Status") << "Status" << QVariant(QStringLiteral("Active"));
    QTest::newRow("IconName") << "IconName" << QVariant(QString());
    QTest::newRow("ItemIsMenu") << "ItemIsMenu" << QVariant(false);
    QTest::newRow("Menu") << "Menu" << QVariant::fromValue(QDBusObjectPath(menuPath));
    QTest::newRow("XAyatanaLabel") << "XAyatanaLabel" << QVariant(QString());
    QTest::newRow("XAyatanaLabelGuide") << "XAyatanaLabelGuide" << QVariant(QStringLiteral(" 10m"));
}

void StatusNotifierTrayIconTest::registersItsOwnNameWithTheItemsProperties() {
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    QVERIFY(startRegistered());
    const QString service = icon_->serviceName();
    const QRegularExpression form(
        QStringLiteral("^org\\.kde\\.StatusNotifierItem-%1-\\d+$").arg(QCoreApplication::applicationPid()));
    QVERIFY2(form.match(service).hasMatch(), qPrintable(service));
    QVERIFY(host().interface()->isServiceRegistered(service).value());
    QCOMPARE(itemProperty(service, name), expected);
}

void StatusNotifierTrayIconTest::iconPixmapIsTheBeaconAtOneAndTwoTimes_data() {
    QTest::addColumn<std::optional<QColor>>("color");
    QTest::addColumn<QSize>("points");
    QTest::addColumn<bool>("alsoSquare");
    QTest::newRow("idle symbol") << std::optional<QColor>() << QSize(20, 20) << false;
    QTest::newRow("drawn beacon") << std::optional<QColor>(SystemColors::red()) << QSize(28, 20) << true;
}

void StatusNotifierTrayIconTest::iconPixmapIsTheBeaconAtOneAndTwoTimes() {
    QFETCH(std::optional<QColor>, color);
    QFETCH(QSize, points);
    QFETCH(bool, alsoSquare);
    QVERIFY(startRegistered());
    icon_->setIcon(color, 30.0);
    // The countdown goes into the label: it never widens the picture.
    icon_->setCountdown(QStringLiteral(" 2m"), QStringLiteral("Design review"));
    const QList<StatusNotifierPixmap> pixmaps = iconPixmaps(icon_->serviceName());
    // The offscreen screen has a ratio of 1: one and two times, then the same centred on squares.
    QCOMPARE(pixmaps.size(), alsoSquare ? 4 : 2);
    TrayIconImage expected;
    expected.beaconColor = color;
    expected.angle = color ? std::optional<double>(30.0) : std::nullopt;
    expected.dark = icon_->item().image().dark;
    for (int scale = 1; scale <= 2; ++scale) {
        const StatusNotifierPixmap& pixmap = pixmaps.at(scale - 1);
        QCOMPARE(QSize(pixmap.width, pixmap.height), points * scale);
        QCOMPARE(pixmap.data.size(), qsizetype(pixmap.width) * pixmap.height * 4);
        // Network byte order: the bytes of each pixel are alpha, red, green, blue.
        const QImage image = expected.render(scale).convertToFormat(QImage::Format_ARGB32);
        bool drawn = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                const auto* bytes =
                    reinterpret_cast<const uchar*>(pixmap.data.constData()) + (y * image.width() + x) * 4;
                QCOMPARE(bytes[0], uchar(qAlpha(pixel)));
                QCOMPARE(bytes[1], uchar(qRed(pixel)));
                QCOMPARE(bytes[2], uchar(qGreen(pixel)));
                QCOMPARE(bytes[3], uchar(qBlue(pixel)));
                drawn = drawn || qAlpha(pixel) > 0;
            }
        }
        QVERIFY(drawn);
        if (alsoSquare) {
            const QImage square = pixmaps.at(scale + 1).toImage();
            const int side = points.width() * scale;
            QCOMPARE(square.size(), QSize(side, side));
            const int top = (side - image.height()) / 2;
            for (int x = 0; x < image.width(); ++x) {
                QCOMPARE(square.pixel(x, top + image.height() / 2), image.pixel(x, image.height() / 2));
                QCOMPARE(qAlpha(square.pixel(x, 0)), 0);
            }
        }
    }
}

void StatusNotifierTrayIconTest::countdownGoesIntoLabelAndToolTip_data() {
    QTest::addColumn<bool>("countdownInIcon");
    QTest::addColumn<QString>("label");
    QTest::newRow("countdown in the icon") << true << QStringLiteral(" 2m");
    QTest::newRow("countdown only in the tooltip") << false << QString();
}

void StatusNotifierTrayIconTest::countdownGoesIntoLabelAndToolTip() {
    QFETCH(bool, countdownInIcon);
    QFETCH(QString, label);
    settings_.setCountdownInIcon(countdownInIcon);
    QVERIFY(startRegistered());
    const QString service = icon_->serviceName();
    QCOMPARE(toolTip(service).title, QStringLiteral("Wendrel"));
    QCOMPARE(toolTip(service).description, QString());

    icon_->setCountdown(QStringLiteral(" 2m"), QStringLiteral("Design review"));
    const StatusNotifierToolTip withCountdown = toolTip(service);
    QCOMPARE(withCountdown.title, QStringLiteral("Wendrel"));
    QCOMPARE(withCountdown.description, QStringLiteral("Design review in 2m"));
    QTRY_COMPARE_WITH_TIMEOUT((*watcher_)->newToolTips(), 1, 5000);
    QCOMPARE(itemProperty(service, QStringLiteral("XAyatanaLabel")).toString(), label);
    if (countdownInIcon) {
        QTRY_COMPARE_WITH_TIMEOUT((*watcher_)->labels(), QStringList{QStringLiteral(" 2m| 10m")}, 5000);
    }

    // The countdown moves on, and the setting turns over while it runs.
    icon_->setCountdown(QStringLiteral(" 1m"), QStringLiteral("Design review"));
    settings_.setCountdownInIcon(!countdownInIcon);
    const QStringList expectedLabels =
        countdownInIcon
            ? QStringList{QStringLiteral(" 2m| 10m"), QStringLiteral(" 1m| 10m"), QStringLiteral("| 10m")}
            : QStringList{QStringLiteral(" 1m| 10m")};
    QTRY_COMPARE_WITH_TIMEOUT((*watcher_)->labels(), expectedLabels, 5000);
    QCOMPARE(itemProperty(service, QStringLiteral("XAyatanaLabel")).toString(),
             countdownInIcon ? QString() : QStringLiteral(" 1m"));
    QCOMPARE(toolTip(service).description, QStringLiteral("Design review in 1m"));

    icon_->setCountdown(QString(), QString());
    QCOMPARE(itemProperty(service, QStringLiteral("XAyatanaLabel")).toString(), QString());
    QCOMPARE(toolTip(service).description, QString());
}

void StatusNotifierTrayIconTest::menuHasTheTrayMenuEntries() {
    QVERIFY(startRegistered());
    const QString service = icon_->serviceName();
    QCOMPARE(dbusProperty(service, menuPath, menuInterface, QStringLiteral("Version")).toUInt(), 3u);
    const DBusMenuLayoutItem root = menuLayout(service);
    QCOMPARE(root.id, 0);
    QCOMPARE(root.properties.value(QStringLiteral("children-display")).toString(), QStringLiteral("submenu"));
    QCOMPARE(menuLabels(root), (QStringList{QStringLiteral("Open Wendrel"), QStringLiteral("Settings…"),
                                            QStringLiteral("-"), QStringLiteral("Quit Wendrel")}));

    // Hosts that ask for items by id, and for some properties only, get the same entries.
    const int quit = menuId(service, QStringLiteral("Quit Wendrel"));
    const QDBusMessage one = callItem(service, menuPath, menuInterface, QStringLiteral("GetProperty"),
                                      {quit, QStringLiteral("label")});
    QCOMPARE(one.arguments().value(0).value<QDBusVariant>().variant().toString(),
             QStringLiteral("Quit Wendrel"));
    const QDBusMessage group =
        callItem(service, menuPath, menuInterface, QStringLiteral("GetGroupProperties"),
                 {QVariant::fromValue(QList<int>{1, quit}), QStringList{QStringLiteral("label")}});
    const auto items = qdbus_cast<QList<DBusMenuItemProperties>>(group.arguments().value(0));
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).properties,
             (QVariantMap{{QStringLiteral("label"), QStringLiteral("Open Wendrel")}}));
    QCOMPARE(items.at(1).properties,
             (QVariantMap{{QStringLiteral("label"), QStringLiteral("Quit Wendrel")}}));
    // The menu never changes while it opens.
    const QDBusMessage aboutToShow =
        callItem(service, menuPath, menuInterface, QStringLiteral("AboutToShow"), {0});
    QCOMPARE(aboutToShow.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(aboutToShow.arguments().value(0).toBool(), false);
}

void StatusNotifierTrayIconTest::menuEventRunsItsAction_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("inGroup");
    QTest::addColumn<QString>("action");
    for (const bool group : {false, true}) {
        const char* how = group ? "EventGroup" : "Event";
        QTest::addRow("%s open", how) << QStringLiteral("Open Wendrel") << group << QStringLiteral("open");
        QTest::addRow("%s settings", how)
            << QStringLiteral("Settings…") << group << QStringLiteral("settings");
        QTest::addRow("%s quit", how) << QStringLiteral("Quit Wendrel") << group << QStringLiteral("quit");
    }
}

void StatusNotifierTrayIconTest::menuEventRunsItsAction() {
    QFETCH(QString, label);
    QFETCH(bool, inGroup);
    QFETCH(QString, action);
    QVERIFY(startRegistered());
    const QString service = icon_->serviceName();
    const int id = menuId(service, label);
    QVERIFY(id > 0);
    const auto send = [&](const QString& eventId) {
        const QDBusVariant data{QVariant(QString())};
        if (!inGroup) {
            return callItem(service, menuPath, menuInterface, QStringLiteral("Event"),
                            {id, eventId, QVariant::fromValue(data), 0u});
        }
        DBusMenuEvent event;
        event.id = id;
        event.eventId = eventId;
        event.data = data;
        event.timestamp = 0;
        return callItem(service, menuPath, menuInterface, QStringLiteral("EventGroup"),
                        {QVariant::fromValue(QList<DBusMenuEvent>{event})});
    };
    // Hovering over an entry does nothing; clicking it runs it.
    QCOMPARE(send(QStringLiteral("hovered")).type(), QDBusMessage::ReplyMessage);
    QTest::qWait(50);
    QCOMPARE(called_, QStringList());
    QCOMPARE(send(QStringLiteral("clicked")).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(called_, QStringList{action}, 5000);
}

void StatusNotifierTrayIconTest::menuRefusesUnknownItems() {
    QVERIFY(startRegistered());
    const QString service = icon_->serviceName();
    const QDBusMessage event =
        callItem(service, menuPath, menuInterface, QStringLiteral("Event"),
                 {99, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    QCOMPARE(event.type(), QDBusMessage::ErrorMessage);
    const QDBusMessage layout =
        callItem(service, menuPath, menuInterface, QStringLiteral("GetLayout"), {99, -1, QStringList()});
    QCOMPARE(layout.type(), QDBusMessage::ErrorMessage);
    QTest::qWait(50);
    QCOMPARE(called_, QStringList());
}

void StatusNotifierTrayIconTest::activateRunsClickAtThePointer_data() {
    QTest::addColumn<QString>("method");
    QTest::newRow("left click") << QStringLiteral("Activate");
    QTest::newRow("middle click") << QStringLiteral("SecondaryActivate");
}

void StatusNotifierTrayIconTest::activateRunsClickAtThePointer() {
    QFETCH(QString, method);
    QVERIFY(startRegistered());
    QCOMPARE(icon_->geometry(), QRect());
    const QDBusMessage reply = callItem(icon_->serviceName(), itemPath, itemInterface, method, {1200, 14});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(called_, QStringList{QStringLiteral("click")});
    QCOMPARE(icon_->geometry(), QRect(1200, 14, 1, 1));
    // Scrolling over the icon means nothing.
    callItem(icon_->serviceName(), itemPath, itemInterface, QStringLiteral("Scroll"),
             {3, QStringLiteral("vertical")});
    QCOMPARE(called_, QStringList{QStringLiteral("click")});
}

void StatusNotifierTrayIconTest::spinSendsIconsOnlyWhileAHostShowsTheItem() {
    QVERIFY(startRegistered());
    const QString service = icon_->serviceName();
    (*watcher_)->forgetSignals();
    icon_->startSpinning(SystemColors::red());
    QTest::qWait(500);
    // About fifteen frames; a loaded machine may lose some.
    QVERIFY2((*watcher_)->newIcons() >= 5, qPrintable(QString::number((*watcher_)->newIcons())));
    QVERIFY(icon_->spinAngle() > 0);
    QTRY_COMPARE_WITH_TIMEOUT((*watcher_)->statuses(), QStringList{QStringLiteral("NeedsAttention")}, 5000);

    watcher_->setHost(false);
    QTRY_VERIFY_WITH_TIMEOUT(!icon_->hostRegistered(), 5000);
    // Frames sent before the item heard of it may still be on their way.
    QTest::qWait(200);
    (*watcher_)->forgetSignals();
    const double stoppedAt = icon_->spinAngle();
    QTest::qWait(400);
    QCOMPARE((*watcher_)->newIcons(), 0);
    QCOMPARE(icon_->spinAngle(), stoppedAt);
    // The state still follows: a host that comes reads it.
    QVERIFY(icon_->isSpinning());
    icon_->setCountdown(QStringLiteral(" 42s"), QStringLiteral("Standup"));
    QCOMPARE(itemProperty(service, QStringLiteral("XAyatanaLabel")).toString(), QStringLiteral(" 42s"));
    QCOMPARE(itemProperty(service, QStringLiteral("Status")).toString(), QStringLiteral("NeedsAttention"));

    watcher_->setHost(true);
    QTRY_VERIFY_WITH_TIMEOUT(icon_->hostRegistered(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT((*watcher_)->newIcons() >= 5, 5000);
    QVERIFY(icon_->spinAngle() != stoppedAt);

    // Stopping sends the idle icon, then the status, and nothing more.
    (*watcher_)->forgetSignals();
    icon_->stopSpinning();
    QCOMPARE(icon_->spinAngle(), 0.0);
    QCOMPARE(itemProperty(service, QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    QTRY_VERIFY_WITH_TIMEOUT((*watcher_)->statuses().contains(QStringLiteral("Active")), 5000);
    const int sentUntilStop = (*watcher_)->newIcons();
    QTest::qWait(200);
    QCOMPARE((*watcher_)->newIcons(), sentUntilStop);
}

// A spin shows the same 24 turns again and again: a turn seen before is sent as the pixmaps encoded then.
void StatusNotifierTrayIconTest::spinEncodesEachTurnOnce() {
    StatusNotifierItem item(QStringLiteral("wendrel"), QDBusObjectPath(QStringLiteral("/MenuBar")), {});
    std::vector<QByteArray> firstTurn;
    for (int frame = 0; frame < 48; ++frame) {
        TrayIconImage image;
        image.beaconColor = SystemColors::yellow();
        image.angle = (frame % 24) * 15.0;
        item.setImage(image);
        const QList<StatusNotifierPixmap> pixmaps = item.iconPixmap();
        QVERIFY(!pixmaps.isEmpty());
        if (frame < 24) {
            firstTurn.push_back(pixmaps.first().data);
        } else {
            // The same bytes, not an equal copy made again.
            QVERIFY(pixmaps.first().data.constData() ==
                    firstTurn[static_cast<size_t>(frame - 24)].constData());
        }
    }
    QVERIFY(firstTurn[0] != firstTurn[1]);
}

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    StatusNotifierTrayIconTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statusnotifiertrayicon.moc"
