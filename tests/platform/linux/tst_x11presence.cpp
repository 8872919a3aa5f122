/*
 * Checks how windows on an X server become calls and a presenting state. Helper processes open
 * windows under chosen process names, titles and sizes; X11WindowList and LinuxPresenceBackend
 * read them, and the snapshot taken from the backend is compared as text. Windows come and go in
 * other processes, so most checks poll with a timeout. The environment has to be set up before the
 * first backend is created.
 */
#include "../../presence/SnapshotText.h"
#include "HelperProcess.h"
#include "platform/linux/LinuxPresenceBackend.h"
#include "platform/linux/X11WindowList.h"
#include "presence/MeetingPresence.h"

#include <QTest>
#include <xcb/xcb.h>

// Runs against the private Xvfb server that the test runner starts around it, without a window
// manager and without a session bus (so without accessibility).
class TestX11Presence : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void meetingWindowsMakeCallsAndClosingThemEndsThem();
    void windowListReadsTitlesProcessesAndSizes();
    void windowManagerClientListComesFirst();
    void untitledFullScreenSlideShowIsPresenting();

private:
    static std::unique_ptr<HelperProcess> openWindows(const QString& processName, const QStringList& titles);
};

namespace {

const QString windowHelper = QStringLiteral(WENDREL_WINDOW_HELPER);

// Returns a copy of the first match, so a process with several windows yields whichever is listed
// first.
std::optional<X11Window> windowOf(const std::vector<X11Window>& windows, qint64 processId) {
    for (const X11Window& window : windows) {
        if (window.processId == processId) {
            return window;
        }
    }
    return std::nullopt;
}

// Sets or removes the root window's _NET_CLIENT_LIST, as a window manager keeps it.
void setClientList(const std::optional<std::vector<std::uint32_t>>& windows) {
    // A connection of its own to the display in DISPLAY, so the property changes from outside, as
    // it would with a window manager.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const QByteArray name("_NET_CLIENT_LIST");
    // The 0 lets the server create the atom if no client has used the name yet. The reply is
    // allocated by xcb and freed below.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr);
    if (windows) {
        // 32 is the size of one item in bits, and the length counts items, not bytes.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_WINDOW, 32,
                            static_cast<std::uint32_t>(windows->size()), windows->data());
    } else {
        xcb_delete_property(connection, root, atom->atom);
    }
    // Changing a property has no reply. Waiting for the reply to a later request proves the server
    // has handled the change, so callers can read the list without polling.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::free(atom);
    xcb_disconnect(connection);
}

} // namespace

std::unique_ptr<HelperProcess> TestX11Presence::openWindows(const QString& processName,
                                                            const QStringList& titles) {
    auto helper = std::make_unique<HelperProcess>(windowHelper, processName, titles);
    // A helper that is not ready only causes a warning; the comparisons in the calling test then
    // fail.
    if (!helper->waitForLine(QStringLiteral("ready"))) {
        qWarning() << processName << "did not open its windows";
    }
    return helper;
}

void TestX11Presence::initTestCase() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run through tests/support/with-xvfb");
    // No session bus: libdbus must not start one for the test.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/wendrel-test-bus");
    // As with the bus address, this names a socket that does not exist, so a sound server on the
    // host cannot influence the snapshots.
    qputenv("PULSE_SERVER", "unix:/nonexistent/wendrel-test-pulse");
}

void TestX11Presence::meetingWindowsMakeCallsAndClosingThemEndsThem() {
    LinuxPresenceBackend backend;
    QVERIFY(backend.windowsReadable());
    QVERIFY(!backend.isTrusted());
    // Baseline with no helper running, so the calls below can only come from the windows opened
    // next.
    QCOMPARE(snapshotText(MeetingPresence::snapshot(backend)), QStringLiteral("(empty)"));

    auto zoom = openWindows(QStringLiteral("zoom"), {QStringLiteral("Zoom Meeting")});
    auto teams =
        openWindows(QStringLiteral("teams-for-linux"), {QStringLiteral("Chat | Microsoft Teams"),
                                                        QStringLiteral("Weekly sync | Microsoft Teams")});
    auto browser = openWindows(QStringLiteral("chromium"),
                               {QStringLiteral("Inbox - Mail"), QStringLiteral("Meet - abc-defg-hij")});
    // The chat and inbox windows make no calls. Teams titles lose their " | Microsoft Teams"
    // ending, Meet titles stay whole, and Zoom shows no title.
    QTRY_COMPARE_WITH_TIMEOUT(snapshotText(MeetingPresence::snapshot(backend)),
                              QStringLiteral("zoom=[] teams=[Weekly sync] meet=[Meet - abc-defg-hij]"),
                              10000);

    // Destroying the helper closes its windows; the same backend must notice this while the other
    // calls remain.
    zoom.reset();
    QTRY_COMPARE_WITH_TIMEOUT(snapshotText(MeetingPresence::snapshot(backend)),
                              QStringLiteral("teams=[Weekly sync] meet=[Meet - abc-defg-hij]"), 10000);
    teams.reset();
    browser.reset();
    QTRY_COMPARE_WITH_TIMEOUT(snapshotText(MeetingPresence::snapshot(backend)), QStringLiteral("(empty)"),
                              10000);
}

void TestX11Presence::windowListReadsTitlesProcessesAndSizes() {
    const QString title = QStringLiteral("Zoom Meeting – Ünïcødé ✓");
    // The helper takes the part before the colon as the window size and the rest as the title,
    // hence the comparison with `title` alone.
    auto zoom = openWindows(QStringLiteral("zoom"), {QStringLiteral("640x480:") + title});
    X11WindowList list;
    std::optional<X11Window> window;
    // The assignment is repeated until the window is found. An unreadable list counts as an empty
    // one and is tried again.
    QTRY_VERIFY_WITH_TIMEOUT(
        (window = windowOf(list.windows().value_or(std::vector<X11Window>{}), zoom->processId())), 10000);
    QCOMPARE(window->title, title);
    QCOMPARE(window->size, QSize(640, 480));
    // The test server's screen must have this size; the slide show test depends on it too.
    QCOMPARE(list.rootSize(), QSize(1920, 1080));

    LinuxPresenceBackend backend;
    // Other tests may run processes under these names at the same time; only this one's window shows here.
    const std::vector<RunningApp> apps =
        backend.runningApps({QStringLiteral("zoom"), QStringLiteral("teams")});
    QVERIFY(!apps.empty());
    QCOMPARE(apps[0].name, QStringLiteral("zoom"));
    QVERIFY(apps[0].processIds.contains(zoom->processId()));
    const std::vector<PresenceElementPtr> windows = backend.windows(apps[0]);
    QCOMPARE(windows.size(), std::size_t(1));
    QCOMPARE(windows[0]->title(), title);
    QCOMPARE(windows[0]->size(), QSizeF(640, 480));
    // A window known only through X11 has no identifier and cannot be pressed.
    QVERIFY(!windows[0]->identifier());
    QVERIFY(!windows[0]->press());
}

void TestX11Presence::windowManagerClientListComesFirst() {
    auto zoom = openWindows(QStringLiteral("zoom"), {QStringLiteral("Zoom Meeting")});
    auto browser = openWindows(QStringLiteral("chromium"), {QStringLiteral("Meet - abc-defg-hij")});
    X11WindowList list;
    std::optional<X11Window> meet;
    QTRY_VERIFY_WITH_TIMEOUT(
        (meet = windowOf(list.windows().value_or(std::vector<X11Window>{}), browser->processId())), 10000);

    LinuxPresenceBackend backend;
    // Only the browser window is listed, so the Zoom window drops out of the snapshot although it
    // is still open. Removing the property brings it back.
    setClientList(std::vector<std::uint32_t>{meet->id});
    QCOMPARE(snapshotText(MeetingPresence::snapshot(backend)), QStringLiteral("meet=[Meet - abc-defg-hij]"));
    setClientList(std::nullopt);
    QCOMPARE(snapshotText(MeetingPresence::snapshot(backend)),
             QStringLiteral("zoom=[] meet=[Meet - abc-defg-hij]"));
}

void TestX11Presence::untitledFullScreenSlideShowIsPresenting() {
    auto zoom = openWindows(QStringLiteral("zoom"), {QStringLiteral("Zoom Workplace")});
    // No title follows the colon, and the window is one pixel lower than the 1080 of the screen,
    // so it must not count as full screen.
    auto slides = openWindows(QStringLiteral("soffice.bin"), {QStringLiteral("1920x1079:")});
    LinuxPresenceBackend backend;
    // The expected result is the same as before the windows were seen, so polling would pass at
    // once; a fixed wait gives a wrong result time to appear.
    QTest::qWait(500);
    QCOMPARE(snapshotText(MeetingPresence::snapshot(backend)), QStringLiteral("(empty)"));
    // The new helper is ready before the assignment destroys the old one. Its window matches the
    // screen exactly, which makes it a presentation.
    slides = openWindows(QStringLiteral("soffice.bin"), {QStringLiteral("1920x1080:")});
    QTRY_COMPARE_WITH_TIMEOUT(snapshotText(MeetingPresence::snapshot(backend)), QStringLiteral("presenting"),
                              10000);
}

QTEST_GUILESS_MAIN(TestX11Presence)
#include "tst_x11presence.moc"
