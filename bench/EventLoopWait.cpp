#include "EventLoopWait.h"

#include <QEventLoop>
#include <QTimer>

namespace EventLoopWait {

bool until(const std::function<bool()>& condition, int milliseconds) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) {
            loop.quit();
        }
    });
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
    return condition();
}

void runFor(int milliseconds) {
    until([] { return false; }, milliseconds);
}

} // namespace EventLoopWait
