#include "EffectRun.h"
#include "effecthost/CustomEffectRequestBlocker.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <unistd.h>

namespace {

// A local HTTP server that counts the connections it gets and answers each with a small page.
class CountingServer : public QObject {
public:
    CountingServer() {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nAccess-Control-Allow-Origin: *\r\n"
                        "Content-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    bool listen() { return server_.listen(QHostAddress::LocalHost); }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    int connections = 0;

private:
    QTcpServer server_;
};

const QStringList attempts{QStringLiteral("fetch"), QStringLiteral("xhr"), QStringLiteral("image"),
                           QStringLiteral("file"), QStringLiteral("websocket")};

} // namespace

// The network block of the effect pages.
class CustomEffectBlockTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void blocksAddresses_data();
    void blocksAddresses();
    void pagesReachNothing();
    void peerConnectionsReachNothing();
    void pagesStartNoWorkers();
};

void CustomEffectBlockTest::blocksAddresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("blocked");
    QTest::newRow("http") << "http://127.0.0.1:8080/x" << true;
    QTest::newRow("https") << "https://example.com/" << true;
    QTest::newRow("ws") << "ws://example.com/socket" << true;
    QTest::newRow("wss") << "wss://example.com/socket" << true;
    QTest::newRow("ftp") << "ftp://example.com/file" << true;
    QTest::newRow("file") << "file:///etc/passwd" << true;
    QTest::newRow("blob with host") << "blob://example.com/1234" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://example.com/" << true;
    QTest::newRow("the page itself") << "data:text/html,%3Cp%3E" << false;
    QTest::newRow("blob of an opaque page") << "blob:null/0f6ad7c2-63fc-4c2a-9ba6-1b9a1b3a4a6e" << false;
    QTest::newRow("about") << "about:blank" << false;
    QTest::newRow("other scheme") << "zoommtg://zoom.us/join" << false;
}

void CustomEffectBlockTest::blocksAddresses() {
    QFETCH(QString, address);
    QFETCH(bool, blocked);
    QCOMPARE(CustomEffectRequestBlocker::blocks(QUrl(address)), blocked);
}

void CustomEffectBlockTest::pagesReachNothing() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString imagePath = folder.filePath(QStringLiteral("dot.svg"));
    {
        QFile image(imagePath);
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>");
    }
    const auto scriptFor = [&](const CountingServer& server) {
        return EffectRun::fixture(QStringLiteral("network.js"),
                                  {{QStringLiteral("SERVER"), server.address()},
                                   {QStringLiteral("FILE_URL"), QUrl::fromLocalFile(imagePath).toString()}});
    };

    // Without the block the same script reaches its server: the server sees what a page sends.
    CountingServer reachable;
    QVERIFY(reachable.listen());
    {
        QWebEngineProfile plainProfile;
        QWebEnginePage plainPage(&plainProfile);
        plainPage.setHtml(
            QStringLiteral("<!doctype html><body><script>window.Wendrel = { register() {} };\n") +
            scriptFor(reachable) + QStringLiteral("</script>"));
        QTRY_VERIFY_WITH_TIMEOUT(reachable.connections >= 3, 15000);
    }

    CountingServer server;
    QVERIFY(server.listen());
    EffectRun run(scriptFor(server));
    QTRY_VERIFY_WITH_TIMEOUT(run.view().isReady(), 10000);
    for (const QString& attempt : attempts) {
        QTRY_COMPARE_WITH_TIMEOUT(
            run.evaluate(QStringLiteral("window.outcomes['%1']").arg(attempt)).toString(),
            QStringLiteral("failed"), 10000);
    }
    QTest::qWait(1000);
    QCOMPARE(server.connections, 0);
    // The effect keeps running.
    const int drawn = run.evaluate(QStringLiteral("window.drawn")).toInt();
    QTRY_VERIFY_WITH_TIMEOUT(run.evaluate(QStringLiteral("window.drawn")).toInt() > drawn, 5000);
    QVERIFY(run.failures().isEmpty());
}

void CustomEffectBlockTest::peerConnectionsReachNothing() {
    // A STUN server over UDP and a TURN server over TCP on the loopback address, counting what arrives.
    QUdpSocket stun;
    QVERIFY(stun.bind(QHostAddress::LocalHost, 0));
    int datagrams = 0;
    connect(&stun, &QUdpSocket::readyRead, &stun, [&] {
        while (stun.hasPendingDatagrams()) {
            stun.receiveDatagram();
            ++datagrams;
        }
    });
    QTcpServer turn;
    QVERIFY(turn.listen(QHostAddress::LocalHost));
    int connections = 0;
    connect(&turn, &QTcpServer::newConnection, &turn, [&] {
        while (QTcpSocket* socket = turn.nextPendingConnection()) {
            ++connections;
            socket->deleteLater();
        }
    });
    const QString script =
        EffectRun::fixture(QStringLiteral("peer-connection.js"),
                           {{QStringLiteral("STUN_PORT"), QString::number(stun.localPort())},
                            {QStringLiteral("TURN_PORT"), QString::number(turn.serverPort())}});

    // A page of its own profile reaches both: the listeners see what a page sends.
    {
        QWebEngineProfile plainProfile;
        QWebEnginePage plainPage(&plainProfile);
        plainPage.setHtml(
            QStringLiteral("<!doctype html><body><script>window.Wendrel = { register() {} };\n") + script +
            QStringLiteral("</script>"));
        QTRY_VERIFY_WITH_TIMEOUT(datagrams > 0 || connections > 0, 15000);
    }
    QTest::qWait(500);
    datagrams = 0;
    connections = 0;

    EffectRun run(script);
    QTRY_VERIFY_WITH_TIMEOUT(run.view().isReady(), 10000);
    for (const QString& attempt :
         {QStringLiteral("page"), QStringLiteral("frame by index"), QStringLiteral("frame window")}) {
        QCOMPARE(run.evaluate(QStringLiteral("window.outcomes['%1']").arg(attempt)).toString(),
                 QStringLiteral("blocked"));
    }
    QTest::qWait(3000);
    QCOMPARE(datagrams, 0);
    QCOMPARE(connections, 0);
    QVERIFY(run.failures().isEmpty());
}

namespace {

// The processor time a process has used so far, in seconds; negative when it cannot be told.
double processorSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) {
        return -1.0;
    }
    // The fields after the command's name, which ends with the last ")": utime and stime are the 12th
    // and 13th of them.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) {
        return -1.0;
    }
    return static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong()) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
}

} // namespace

void CustomEffectBlockTest::pagesStartNoWorkers() {
    const QString script = EffectRun::fixture(QStringLiteral("workers.js"));
    const QStringList tries{QStringLiteral("blob 0"),         QStringLiteral("blob 1"),
                            QStringLiteral("data"),           QStringLiteral("shared"),
                            QStringLiteral("frame by index"), QStringLiteral("frame window")};

    // A page of its own profile starts the workers, which report and spin.
    {
        QWebEngineProfile plainProfile;
        QWebEnginePage plainPage(&plainProfile);
        plainPage.setHtml(
            QStringLiteral("<!doctype html><body><script>window.Wendrel = { register() {} };\n") + script +
            QStringLiteral("</script>"));
        int reports = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                plainPage.runJavaScript(QStringLiteral("window.workerReports"),
                                        [&](const QVariant& value) { reports = value.toInt(); });
                return reports >= 3;
            }(),
            15000);
    }

    EffectRun run(script);
    QTRY_VERIFY_WITH_TIMEOUT(run.view().isReady(), 10000);
    for (const QString& attempt : tries) {
        QCOMPARE(run.evaluate(QStringLiteral("window.outcomes['%1']").arg(attempt)).toString(),
                 QStringLiteral("blocked"));
    }
    const qint64 renderer = run.view().webView()->page()->renderProcessPid();
    const double before = processorSeconds(renderer);
    QVERIFY(before >= 0.0);
    QTest::qWait(3000);
    QCOMPARE(run.evaluate(QStringLiteral("window.workerReports")).toInt(), 0);
    // Six spinning workers would use three seconds of a core each; the page's own drawing a fraction of
    // one second.
    const double used = processorSeconds(renderer) - before;
    QVERIFY2(used < 1.5, qPrintable(QString::number(used)));
    QVERIFY(run.evaluate(QStringLiteral("window.drawn")).toInt() > 10);
    QVERIFY(run.failures().isEmpty());
}

// Timings count from a running engine, not from its start.
void CustomEffectBlockTest::initTestCase() {
    EffectRun::warmUp();
}

QTEST_MAIN(CustomEffectBlockTest)
#include "tst_customeffectblock.moc"
