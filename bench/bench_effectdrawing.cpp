// Time of one frame of every built-in effect, in warning at progress 0.5 and in critical, at 1920x1080
// and 3840x2160, next to the time of filling the same canvas once with a translucent colour: the floor,
// since every frame must at least touch its pixels. Goal: every effect within 6 times the fill, most
// within 3 times, on one core.
#include "alerts/AlertEffect.h"
#include "alerts/EffectDrawing.h"
#include "common/Colors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Median milliseconds of `work`, run until a quarter second has passed (at least 5, at most 400 times).
// The canvas is cleared before every run, outside the timing, as the view clears it before each frame.
double medianMilliseconds(QImage& canvas, const std::function<void(QPainter&)>& work) {
    std::vector<double> samples;
    const auto deadline = Clock::now() + std::chrono::milliseconds(250);
    while (samples.size() < 5 || (Clock::now() < deadline && samples.size() < 400)) {
        canvas.fill(Qt::transparent);
        const auto start = Clock::now();
        {
            QPainter painter(&canvas);
            work(painter);
        }
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2),
                     samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const double t = 800000000.123;
    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160)}) {
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        const double fill = medianMilliseconds(canvas, [&](QPainter& painter) {
            painter.fillRect(QRect(QPoint(0, 0), size), EffectDrawing::colorAt(SystemColors::orange(), 0.28));
        });
        std::printf("\n%dx%d: translucent fill %.2f ms\n", size.width(), size.height(), fill);
        std::printf("%-18s %12s %8s %12s %8s\n", "effect", "warning ms", "x fill", "critical ms", "x fill");
        for (const AlertEffect effect : AlertEffects::concrete()) {
            double times[2];
            for (const bool critical : {false, true}) {
                times[critical ? 1 : 0] = medianMilliseconds(canvas, [&](QPainter& painter) {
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
