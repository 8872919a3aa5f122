// Time of one frame of every built-in effect, in warning at progress 0.5 and in critical, at 1920x1080
// and 3840x2160, next to the time of filling the same canvas once with a translucent colour: the floor,
// since every frame must at least touch its pixels. Goal: every effect within 6 times the fill, most
// within 3 times, on one core (run it under "taskset -c 0"; Qt's raster engine hands large fills to a
// thread pool otherwise).
#include "alerts/AlertEffect.h"
#include "alerts/EffectDrawing.h"
#include "common/Colors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Fastest run of `work` in milliseconds, run until a second has passed (at least 5, at most 1000
// times). The fastest run is the least disturbed by other processes on a shared machine. The canvas is
// cleared before every run, outside the timing, as the view clears it before each frame.
double fastestMilliseconds(QImage& canvas, const std::function<void(QPainter&)>& work) {
    std::vector<double> samples;
    const auto deadline = Clock::now() + std::chrono::milliseconds(1000);
    while (samples.size() < 5 || (Clock::now() < deadline && samples.size() < 1000)) {
        canvas.fill(Qt::transparent);
        const auto start = Clock::now();
        {
            QPainter painter(&canvas);
            work(painter);
        }
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return *std::min_element(samples.begin(), samples.end());
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const double t = 800000000.123;
    // "bench_effectdrawing EFFECT [critical] [4k]" draws one effect for three seconds, for a profiler.
    if (argc > 1) {
        const auto effect = AlertEffects::fromId(QString::fromLocal8Bit(argv[1]));
        const QStringList options = application.arguments().mid(2);
        const bool critical = options.contains(QStringLiteral("critical"));
        const QSize size = options.contains(QStringLiteral("4k")) ? QSize(3840, 2160) : QSize(1920, 1080);
        if (!effect) {
            std::fprintf(stderr, "unknown effect\n");
            return 2;
        }
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        const auto end = Clock::now() + std::chrono::seconds(3);
        int frames = 0;
        for (; Clock::now() < end; ++frames) {
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            const EffectDrawing drawing{&painter,
                                        QSizeF(size),
                                        t + frames / 60.0,
                                        critical ? 1.0 : 0.5,
                                        critical,
                                        SystemColors::orange(),
                                        1.0};
            drawing.draw(*effect);
        }
        std::printf("%d frames\n", frames);
        return 0;
    }
    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160)}) {
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        const double fill = fastestMilliseconds(canvas, [&](QPainter& painter) {
            painter.fillRect(QRect(QPoint(0, 0), size), EffectDrawing::colorAt(SystemColors::orange(), 0.28));
        });
        std::printf("\n%dx%d: translucent fill %.2f ms\n", size.width(), size.height(), fill);
        std::printf("%-18s %12s %8s %12s %8s\n", "effect", "warning ms", "x fill", "critical ms", "x fill");
        for (const AlertEffect effect : AlertEffects::concrete()) {
            double times[2];
            for (const bool critical : {false, true}) {
                times[critical ? 1 : 0] = fastestMilliseconds(canvas, [&](QPainter& painter) {
                    const EffectDrawing drawing{
                        &painter, QSizeF(size),
                        t,        critical ? 1.0 : 0.5,
                        critical, critical ? SystemColors::red() : SystemColors::orange(),
                        1.0};
                    drawing.draw(effect);
                });
            }
            const auto mark = [fill](double time) {
                return time > 6 * fill ? " !" : time > 3 * fill ? " ~" : "  ";
            };
            std::printf("%-18s %12.2f %6.1f%s %12.2f %6.1f%s\n", qPrintable(AlertEffects::id(effect)),
                        times[0], times[0] / fill, mark(times[0]), times[1], times[1] / fill, mark(times[1]));
        }
    }
    std::printf("\n~ over 3 times the fill, ! over 6 times\n");
    return 0;
}
