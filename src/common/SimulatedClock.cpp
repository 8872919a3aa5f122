#include "common/SimulatedClock.h"

#include <algorithm>

struct SimulatedClock::Entry {
    double interval = 0; // 0 for a one-shot timer
    std::function<void()> action;
    bool cancelled = false;
};

class SimulatedClock::Handle final : public Timer {
public:
    explicit Handle(std::weak_ptr<Entry> entry)
        : entry_(std::move(entry)) {}
    ~Handle() override {
        if (const auto entry = entry_.lock()) {
            entry->cancelled = true;
        }
    }

private:
    std::weak_ptr<Entry> entry_;
};

std::unique_ptr<Timer> SimulatedClock::after(double seconds, std::function<void()> action) {
    return schedule(seconds, 0, std::move(action));
}

std::unique_ptr<Timer> SimulatedClock::every(double seconds, std::function<void()> action) {
    // A repeating timer needs a positive interval, or the clock could never move past it.
    return schedule(seconds, std::max(seconds, 0.001), std::move(action));
}

std::unique_ptr<Timer> SimulatedClock::schedule(double seconds, double interval,
                                                std::function<void()> action) {
    auto entry = std::make_shared<Entry>(Entry{interval, std::move(action), false});
    enqueue(entry, now_ + std::max(seconds, 0.0));
    return std::make_unique<Handle>(entry);
}

void SimulatedClock::enqueue(const std::shared_ptr<Entry>& entry, Instant due) {
    pending_.emplace(Key{due, nextSequence_++}, entry);
}

void SimulatedClock::advanceTo(Instant until) {
    while (!pending_.empty() && pending_.begin()->first.first <= until) {
        const auto first = pending_.begin();
        const Instant due = first->first.first;
        const std::shared_ptr<Entry> entry = first->second;
        pending_.erase(first);
        if (entry->cancelled) {
            continue;
        }
        now_ = std::max(now_, due);
        if (entry->interval > 0) {
            enqueue(entry, due + entry->interval);
        }
        entry->action();
    }
    now_ = std::max(now_, until);
}

Instant SimulatedClock::nextDue() const {
    for (const auto& [key, entry] : pending_) {
        if (!entry->cancelled) {
            return key.first;
        }
    }
    return Instant::distantFuture();
}
