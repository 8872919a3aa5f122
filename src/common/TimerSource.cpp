#include "common/TimerSource.h"

#include <QTimer>
#include <cmath>

namespace {

class EventLoopTimer final : public Timer {
public:
    EventLoopTimer(double seconds, bool repeating, std::function<void()> action)
        : timer_(new QTimer) {
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setSingleShot(!repeating);
        QObject::connect(timer_, &QTimer::timeout, std::move(action));
        timer_->start(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000.0)));
    }
    // A handle is often dropped by its own timer's action; the timer goes once that action has returned.
    ~EventLoopTimer() override {
        timer_->stop();
        timer_->deleteLater();
    }
    EventLoopTimer(const EventLoopTimer&) = delete;
    EventLoopTimer& operator=(const EventLoopTimer&) = delete;

private:
    QTimer* timer_;
};

} // namespace

std::unique_ptr<Timer> EventLoopTimers::after(double seconds, std::function<void()> action) {
    return std::make_unique<EventLoopTimer>(seconds, false, std::move(action));
}

std::unique_ptr<Timer> EventLoopTimers::every(double seconds, std::function<void()> action) {
    return std::make_unique<EventLoopTimer>(seconds, true, std::move(action));
}
