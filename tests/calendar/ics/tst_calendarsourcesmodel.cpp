// The Calendars list of the settings: files, folders and links added, checked and removed, over
// in-memory settings, temporary files and a local HTTP server.
#include "calendar/ics/CalendarFeedFetcher.h"
#include "calendar/ics/CalendarSourcesModel.h"
#include "common/Settings.h"
#include "support/TinyHttpServer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sys/stat.h>

namespace {

const QByteArray calendarText = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel tests//EN\r\n"
                                "BEGIN:VEVENT\r\nUID:one\r\nDTSTAMP:20261216T090000Z\r\n"
                                "DTSTART:20261216T100000Z\r\nDTEND:20261216T103000Z\r\nSUMMARY:Planning\r\n"
                                "END:VEVENT\r\nEND:VCALENDAR\r\n";

} // namespace

class CalendarSourcesModelTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void addsFilesAndFoldersOnce();
    void localStates_data();
    void localStates();
    void largeFileIsReadOffTheMainThread();
    void acceptedLinkIsStoredAndShownWithoutItsSecret();
    void refusedLinksAreNotStored_data();
    void refusedLinksAreNotStored();
    void slowAnswerIsCutAtTheTimeLimit();
    void linkStateFollowsTheCacheAndTheLatestFetch();
    void removeDropsTheEntry();
    void rowsFollowTheStoredCalendarsAndTheirChecks();
    void chooserAddsWhatWasChosen();
    void addressesAndTheirSuggestion();
    void suggestionThatComesLater();

private:
    std::unique_ptr<CalendarSourcesModel> makeModel(CalendarSourcesModel::Chooser chooser = {},
                                                    CalendarSourcesModel::AddressGuess guess = {});
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    // A row's roles by name.
    QVariantMap row(const CalendarSourcesModel& model, int index) const {
        QVariantMap values;
        const QHash<int, QByteArray> roles = model.roleNames();
        for (auto role = roles.cbegin(); role != roles.cend(); ++role) {
            values.insert(QString::fromLatin1(role.value()), model.data(model.index(index), role.key()));
        }
        return values;
    }
    QString cacheFolder() const { return folder_->path() + QStringLiteral("/cache"); }

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<MemorySettings> settings_;
};

void CalendarSourcesModelTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    settings_ = std::make_unique<MemorySettings>();
}

std::unique_ptr<CalendarSourcesModel>
CalendarSourcesModelTest::makeModel(CalendarSourcesModel::Chooser chooser,
                                    CalendarSourcesModel::AddressGuess guess) {
    auto model = std::make_unique<CalendarSourcesModel>(*settings_, cacheFolder(), std::move(chooser),
                                                        std::move(guess));
    model->setLinkTimeout(5000);
    return model;
}

QString CalendarSourcesModelTest::writeFile(const QString& name, const QByteArray& bytes) const {
    const QString path = folder_->path() + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return path;
}

void CalendarSourcesModelTest::addsFilesAndFoldersOnce() {
    const QString file = writeFile(QStringLiteral("work.ics"), calendarText);
    const QString vdir = QFileInfo(writeFile(QStringLiteral("vdir/a.ics"), calendarText)).absolutePath();
    const auto model = makeModel();
    QSignalSpy changes(model.get(), &CalendarSourcesModel::sourcesChanged);

    model->addPath(file);
    model->addPath(vdir + QLatin1Char('/'));
    // The same file again, written differently.
    model->addPath(folder_->path() + QStringLiteral("/./work.ics"));
    model->addPath(QString());

    QCOMPARE(settings_->calendarSources(), (QStringList{file, vdir}));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(row(*model, 0).value(QStringLiteral("kind")).toString(), QStringLiteral("file"));
    QCOMPARE(row(*model, 1).value(QStringLiteral("kind")).toString(), QStringLiteral("folder"));
    QCOMPARE(row(*model, 0).value(QStringLiteral("name")).toString(), file);
}

void CalendarSourcesModelTest::localStates_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("failed");
    QTest::newRow("calendar file") << QStringLiteral("work.ics") << calendarText
                                   << QStringLiteral("Readable, 1 event") << false;
    QTest::newRow("not a calendar") << QStringLiteral("notes.ics") << QByteArray("shopping list")
                                    << QStringLiteral("Cannot be read: not a calendar (iCalendar) file")
                                    << true;
    QTest::newRow("missing") << QStringLiteral("gone.ics") << QByteArray()
                             << QStringLiteral("Cannot be read: no such file or folder") << true;
    QTest::newRow("folder") << QStringLiteral("vdir/a.ics") << calendarText
                            << QStringLiteral("Readable, 1 calendar file") << false;
    // Made as a named pipe with no writer, which held the settings window in open().
    QTest::newRow("pipe") << QStringLiteral("pipe.ics") << QByteArray()
                          << QStringLiteral("Cannot be read: not a regular file (a pipe, device or socket)")
                          << true;
}

void CalendarSourcesModelTest::localStates() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, state);
    QFETCH(bool, failed);
    QString path = folder_->path() + QLatin1Char('/') + name;
    if (!content.isEmpty()) {
        writeFile(name, content);
    } else if (name == QLatin1String("pipe.ics")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    if (name.contains(QLatin1Char('/'))) {
        path = QFileInfo(path).absolutePath();
    }
    settings_->setCalendarSources({path});
    const auto model = makeModel();
    QTRY_COMPARE(row(*model, 0).value(QStringLiteral("state")).toString(), state);
    QCOMPARE(row(*model, 0).value(QStringLiteral("failed")).toBool(), failed);
}

// A file of several megabytes took the settings window's thread for as long as it was parsed.
void CalendarSourcesModelTest::largeFileIsReadOffTheMainThread() {
    const int events = 40000;
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel tests//EN\r\n";
    for (int event = 0; event < events; ++event) {
        text += "BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(event) +
                "\r\nDTSTAMP:20261216T090000Z\r\nDTSTART:20261216T100000Z\r\nDTEND:20261216T103000Z\r\n"
                "SUMMARY:Planning the week ahead with everyone\r\nEND:VEVENT\r\n";
    }
    text += "END:VCALENDAR\r\n";
    QVERIFY(text.size() > 4 * 1024 * 1024);
    settings_->setCalendarSources({writeFile(QStringLiteral("large.ics"), text)});

    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start();
    const auto model = makeModel();
    int ticksWhenRead = -1;
    connect(model.get(), &QAbstractItemModel::dataChanged, this, [&] { ticksWhenRead = ticks; });

    QCOMPARE(row(*model, 0).value(QStringLiteral("state")).toString(), QStringLiteral("Checking…"));
    QVERIFY(!row(*model, 0).value(QStringLiteral("failed")).toBool());
    QTRY_COMPARE_WITH_TIMEOUT(row(*model, 0).value(QStringLiteral("state")).toString(),
                              QStringLiteral("Readable, %1 events").arg(events), 30000);
    QVERIFY(!row(*model, 0).value(QStringLiteral("failed")).toBool());
    // The main thread's timer kept firing while the file was read.
    QVERIFY(ticksWhenRead > 0);
}

void CalendarSourcesModelTest::acceptedLinkIsStoredAndShownWithoutItsSecret() {
    TinyHttpServer server;
    server.body = calendarText;
    const auto model = makeModel();
    QSignalSpy checking(model.get(), &CalendarSourcesModel::checkingChanged);
    const QString link = server.url(QStringLiteral("/calendar/ical/private-5ecret/basic.ics?token=abc123"));

    model->addLink(QStringLiteral("  ") + link + QStringLiteral(" "));
    QVERIFY(model->checking());
    // Nothing is stored before the link has answered.
    QVERIFY(settings_->calendarSources().isEmpty());
    QTRY_VERIFY(!model->checking());

    QCOMPARE(server.requests, 1);
    QCOMPARE(checking.count(), 2);
    QCOMPARE(settings_->calendarSources(), QStringList{link});
    QVERIFY(model->linkProblem().isEmpty());
    const QString shown = row(*model, 0).value(QStringLiteral("name")).toString();
    QCOMPARE(shown, server.url(QStringLiteral("/…/basic.ics")));
    QVERIFY(!shown.contains(QLatin1String("5ecret")));
    QVERIFY(!shown.contains(QLatin1String("abc123")));
    QCOMPARE(row(*model, 0).value(QStringLiteral("kind")).toString(), QStringLiteral("link"));
}

void CalendarSourcesModelTest::refusedLinksAreNotStored_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QByteArray>("headers");
    QTest::newRow("404") << QStringLiteral("/missing.ics?key=s3cret") << 404 << QByteArray("not here")
                         << QStringLiteral("Not added: the server answered HTTP 404") << QByteArray();
    QTest::newRow("not a calendar") << QStringLiteral("/page.ics?key=s3cret") << 200
                                    << QByteArray("<html></html>")
                                    << QStringLiteral(
                                           "Not added: the answer is not a calendar (iCalendar) file")
                                    << QByteArray();
    QTest::newRow("not a link") << QStringLiteral("ftp") << 0 << QByteArray()
                                << QStringLiteral(
                                       "Not a link: it must start with http://, https:// or webcal://")
                                << QByteArray();
    // Qt drops a header this large and reads the answer as if it had none.
    QTest::newRow("header too large")
        << QStringLiteral("/big-header.ics?key=s3cret") << 200 << calendarText
        << QStringLiteral("Not added: the answer's header cannot be read (too large or malformed)")
        << "X-Padding: " + QByteArray(300 * 1024, 'a') + "\r\n";
}

void CalendarSourcesModelTest::refusedLinksAreNotStored() {
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, problem);
    QFETCH(QByteArray, headers);
    TinyHttpServer server;
    server.status = status;
    server.body = body;
    server.headers = headers;
    const auto model = makeModel();
    QSignalSpy problems(model.get(), &CalendarSourcesModel::linkProblemChanged);

    model->addLink(path == QLatin1String("ftp") ? QStringLiteral("ftp://example.com/cal.ics")
                                                : server.url(path));
    QTRY_VERIFY(!model->checking());

    QCOMPARE(model->linkProblem(), problem);
    QVERIFY(!model->linkProblem().contains(QLatin1String("s3cret")));
    QCOMPARE(problems.count(), 1);
    QVERIFY(settings_->calendarSources().isEmpty());

    // A good link afterwards clears the reason.
    server.status = 200;
    server.body = calendarText;
    server.headers.clear();
    model->addLink(server.url(QStringLiteral("/good.ics")));
    QTRY_VERIFY(!model->checking());
    QVERIFY(model->linkProblem().isEmpty());
    QCOMPARE(settings_->calendarSources().size(), 1);
}

// A server that sends a byte now and then never trips the transfer timeout; it held the check for as long
// as it kept sending.
void CalendarSourcesModelTest::slowAnswerIsCutAtTheTimeLimit() {
    TinyHttpServer server;
    server.body = calendarText;
    server.trickleMilliseconds = 100;
    const auto model = makeModel();
    model->setLinkTimeout(1000);

    model->addLink(server.url(QStringLiteral("/slow.ics")));
    QTRY_VERIFY_WITH_TIMEOUT(!model->checking(), 10000);
    QCOMPARE(model->linkProblem(), QStringLiteral("Not added: no complete answer within 1 s"));
    QVERIFY(settings_->calendarSources().isEmpty());
}

void CalendarSourcesModelTest::linkStateFollowsTheCacheAndTheLatestFetch() {
    TinyHttpServer server;
    server.body = calendarText;
    const QString link = server.url(QStringLiteral("/team.ics"));
    settings_->setCalendarSources({link});
    const auto model = makeModel();
    QCOMPARE(row(*model, 0).value(QStringLiteral("state")).toString(), QStringLiteral("Not fetched yet"));

    // The calendar store's copy of the link.
    CalendarFeedFetcher store(cacheFolder(), {});
    QVERIFY(QDir().mkpath(cacheFolder()));
    QFile copy(store.cacheFileFor(QUrl(link)));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(calendarText);
    copy.close();
    QVERIFY(
        row(*model, 0).value(QStringLiteral("state")).toString().startsWith(QLatin1String("Last fetched ")));

    server.status = 500;
    model->refresh();
    QTRY_VERIFY(!model->checking());
    QCOMPARE(row(*model, 0).value(QStringLiteral("state")).toString(),
             QStringLiteral("Last fetch failed: the server answered HTTP 500"));
    QVERIFY(row(*model, 0).value(QStringLiteral("failed")).toBool());

    server.status = 200;
    model->refresh();
    QTRY_VERIFY(!model->checking());
    QVERIFY(!row(*model, 0).value(QStringLiteral("failed")).toBool());
}

void CalendarSourcesModelTest::removeDropsTheEntry() {
    settings_->setCalendarSources(
        {QStringLiteral("/a.ics"), QStringLiteral("https://example.com/b.ics"), QStringLiteral("/c")});
    const auto model = makeModel();
    model->remove(1);
    QCOMPARE(settings_->calendarSources(), (QStringList{QStringLiteral("/a.ics"), QStringLiteral("/c")}));
    model->remove(2);
    model->remove(-1);
    QCOMPARE(settings_->calendarSources().size(), 2);
}

// A view's rows follow the setting, from this model or from elsewhere, and a refresh tells the views
// that the states were read again.
void CalendarSourcesModelTest::rowsFollowTheStoredCalendarsAndTheirChecks() {
    TinyHttpServer server;
    server.status = 500;
    const QString link = server.url(QStringLiteral("/team.ics"));
    const QString file = writeFile(QStringLiteral("work.ics"), calendarText);
    settings_->setCalendarSources({file});
    const auto model = makeModel();
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changedRows(model.get(), &QAbstractItemModel::dataChanged);
    QCOMPARE(model->roleNames().value(CalendarSourcesModel::StateRole), QByteArray("state"));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->data(model->index(0), CalendarSourcesModel::KindRole).toString(), QStringLiteral("file"));

    settings_->setCalendarSources({link, file});
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->data(model->index(0), CalendarSourcesModel::KindRole).toString(), QStringLiteral("link"));
    QCOMPARE(model->data(model->index(0), CalendarSourcesModel::StateRole).toString(),
             QStringLiteral("Not fetched yet"));

    model->refresh();
    QTRY_VERIFY(!model->checking());
    QVERIFY(!changedRows.isEmpty());
    const QList<QVariant> last = changedRows.last();
    QCOMPARE(last.at(0).toModelIndex().row(), 0);
    QCOMPARE(last.at(1).toModelIndex().row(), 1);
    QVERIFY(model->data(model->index(0), CalendarSourcesModel::FailedRole).toBool());
    QTRY_COMPARE(model->data(model->index(1), CalendarSourcesModel::StateRole).toString(),
                 QStringLiteral("Readable, 1 event"));
    QVERIFY(!model->data(model->index(1), CalendarSourcesModel::FailedRole).toBool());

    model->remove(0);
    QCOMPARE(resets.count(), 2);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->data(model->index(0), CalendarSourcesModel::NameRole).toString(), file);
}

void CalendarSourcesModelTest::chooserAddsWhatWasChosen() {
    const QString file = writeFile(QStringLiteral("picked.ics"), calendarText);
    QList<bool> asked;
    const auto model = makeModel([&](bool folder, std::function<void(const QString&)> chosen) {
        asked.append(folder);
        if (!folder) {
            chosen(file);
        }
    });
    model->chooseFile();
    // Cancelled: nothing is added.
    model->chooseFolder();
    QCOMPARE(asked, (QList<bool>{false, true}));
    QCOMPARE(settings_->calendarSources(), QStringList{file});
}

void CalendarSourcesModelTest::addressesAndTheirSuggestion() {
    int guesses = 0;
    const auto model = makeModel({}, [&](std::function<void(const QStringList&)> found) {
        ++guesses;
        found({QStringLiteral("me@example.com")});
    });
    QSignalSpy changes(model.get(), &CalendarSourcesModel::addressesChanged);
    QCOMPARE(model->suggestedAddresses(), QStringList{QStringLiteral("me@example.com")});
    QCOMPARE(model->suggestedAddresses(), QStringList{QStringLiteral("me@example.com")});
    QCOMPARE(guesses, 1);
    QCOMPARE(changes.count(), 0);

    model->setAddresses(
        QStringLiteral(" me@example.org, mailto:Me@Example.org;  ME@example.org\nwork@example.com "));
    QCOMPARE(settings_->calendarUserAddresses(),
             (QStringList{QStringLiteral("me@example.org"), QStringLiteral("mailto:Me@Example.org"),
                          QStringLiteral("work@example.com")}));
    QCOMPARE(model->addresses(), QStringLiteral("me@example.org, mailto:Me@Example.org, work@example.com"));
    QCOMPARE(changes.count(), 1);
    // Once addresses are set, nothing is suggested.
    QVERIFY(model->suggestedAddresses().isEmpty());

    settings_->setCalendarUserAddresses({});
    model->acceptSuggestedAddresses();
    QCOMPARE(settings_->calendarUserAddresses(), QStringList{QStringLiteral("me@example.com")});
}

// Reading the calendars for the guess takes a while: the list shows without a suggestion, and the
// suggestion follows with a change when it has been found; a model gone by then is left alone.
void CalendarSourcesModelTest::suggestionThatComesLater() {
    std::function<void(const QStringList&)> pending;
    int guesses = 0;
    auto model = makeModel({}, [&](std::function<void(const QStringList&)> found) {
        ++guesses;
        pending = std::move(found);
    });
    QSignalSpy changes(model.get(), &CalendarSourcesModel::addressesChanged);
    QVERIFY(model->suggestedAddresses().isEmpty());
    QVERIFY(model->suggestedAddresses().isEmpty());
    QCOMPARE(guesses, 1);
    QVERIFY(pending);

    pending({QStringLiteral("me@example.com")});
    QCOMPARE(changes.count(), 1);
    QCOMPARE(model->suggestedAddresses(), QStringList{QStringLiteral("me@example.com")});
    QCOMPARE(guesses, 1);

    auto second =
        makeModel({}, [&](std::function<void(const QStringList&)> found) { pending = std::move(found); });
    QVERIFY(second->suggestedAddresses().isEmpty());
    second.reset();
    pending({QStringLiteral("late@example.com")});
}

QTEST_GUILESS_MAIN(CalendarSourcesModelTest)
#include "tst_calendarsourcesmodel.moc"
