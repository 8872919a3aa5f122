// The panel's content: building and showing it the first time in the process (the QML types loaded and
// compiled), again in a new panel window, and again in the same window's engine; and one frame of the
// alert's spinning beacon badge. Prints a table; goals: first under 150 ms, later ones under 30 ms.
// Runs offscreen unless a display is given.
#include "common/SimulatedClock.h"
#include "panel/PanelModel.h"
#include "panel/ui/BeaconCanvas.h"
#include "panel/ui/PanelViews.h"
#include "panel/ui/PanelWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const Instant now = Instant::fromSecondsSince1970(1772445480); // two minutes before 10:00 UTC

Meeting meeting(const QString& name, double minutes, const char* url) {
    const Instant start = now + 120 + minutes * 60;
    return Meeting{name + QStringLiteral("|bench"), name, start, start + 1800,
                   url ? JoinLink::fromUrl(QUrl(QString::fromLatin1(url))) : std::nullopt};
}

// A warning for a Zoom meeting, with three meetings to come.
void fill(PanelModel& model) {
    const QList<Meeting> upcoming{
        meeting(QStringLiteral("Design review"), 0, "https://us02web.zoom.us/j/81234567890"),
        meeting(QStringLiteral("Sprint planning"), 38, "https://meet.google.com/abc-defg-hij"),
        meeting(QStringLiteral("Team lunch"), 118, nullptr)};
    model.setUpcoming(upcoming);
    model.setLevel(AlertLevel::warning);
    model.setMeeting(upcoming.first());
}

// Waits until the window has drawn a frame, at most a second.
void waitForFrame(QQuickWindow& window) {
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
}

void printRow(const char* what, double milliseconds, const char* goal) {
    std::printf("%-52s %10.2f ms   %s\n", what, milliseconds, goal);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    SimulatedClock clock(now);
    PanelModel model;
    fill(model);
    PanelViews::Setup setup;
    setup.model = &model;
    setup.clock = &clock;
    setup.timers = &clock;
    const auto content = [&setup](QQmlEngine& engine) { return PanelViews::createPanelView(engine, setup); };

    std::printf("Panel content on %s (%s)\n\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(QQuickWindow::sceneGraphBackend().isEmpty() ? QStringLiteral("default renderer")
                                                                       : QQuickWindow::sceneGraphBackend()));
    const QRect trayIcon(700, 0, 24, 24);
    QElapsedTimer timer;

    // The first panel of the process: the window, its engine, the QML types and the content. The tray
    // program makes the window at launch and shows it on the first click; the click's part is the second.
    timer.start();
    auto first = std::make_unique<PanelWindow>(content);
    const double made = timer.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    timer.restart();
    first->show(trayIcon, false);
    waitForFrame(first->window());
    const double shown = timer.nsecsElapsed() / 1e6;
    printRow("first panel: window, content, first frame", made + shown, "goal < 150 ms");
    printRow("  of which its first show to its first frame", shown, "goal < 100 ms");
    first->close();

    // A new panel window: a new engine over types already loaded.
    std::vector<double> windows;
    for (int i = 0; i < 10; ++i) {
        timer.restart();
        PanelWindow panel(content);
        panel.show(trayIcon, false);
        waitForFrame(panel.window());
        windows.push_back(timer.nsecsElapsed() / 1e6);
        panel.close();
    }
    printRow("another panel window (median of 10)", median(windows), "goal < 30 ms");

    // The content made again in the first window's engine, shown and drawn.
    std::vector<double> rebuilt;
    first->show(trayIcon, false);
    waitForFrame(first->window());
    for (int i = 0; i < 10; ++i) {
        timer.restart();
        std::unique_ptr<QQuickItem> view = content(*qmlEngine(first->content()));
        view->setParentItem(first->window().contentItem());
        view->setSize(QSizeF(340, view->implicitHeight()));
        first->window().update();
        waitForFrame(first->window());
        rebuilt.push_back(timer.nsecsElapsed() / 1e6);
    }
    printRow("content rebuilt in a shown window (median of 10)", median(rebuilt), "goal < 30 ms");

    // One frame of the badge: the beacon drawn at twice the points, as on a dense screen.
    BeaconCanvas badge;
    badge.setSize(QSizeF(44, 32));
    badge.setColor(QColor(255, 204, 0));
    QImage image(88, 64, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    constexpr int frames = 2000;
    timer.restart();
    for (int i = 0; i < frames; ++i) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        badge.setAngle(i * 7.5);
        badge.paint(&painter);
    }
    const double frame = timer.nsecsElapsed() / 1e6 / frames;
    printRow("badge frame (44 x 32 points at 2x)", frame, "");
    std::printf("%-52s %10.2f %%    of one core at 60 frames a second\n", "", frame * 60 / 10);
    return 0;
}
