#include "calendar/CombinedCalendarStore.h"

#include <QRegularExpression>
#include <atomic>
#include <memory>
#include <set>
#include <tuple>

CombinedCalendarStore::CombinedCalendarStore(std::vector<std::unique_ptr<CalendarStore>> stores,
                                             QObject* parent)
    : CalendarStore(parent)
    , stores_(std::move(stores)) {
    for (const auto& store : stores_) {
        connect(store.get(), &CalendarStore::changed, this, &CalendarStore::changed);
    }
}

CombinedCalendarStore::~CombinedCalendarStore() = default;

CalendarAccessStatus CombinedCalendarStore::accessStatus() const {
    bool asked = false;
    for (const auto& store : stores_) {
        const CalendarAccessStatus status = store->accessStatus();
        if (status == CalendarAccessStatus::fullAccess) {
            return status;
        }
        asked = asked || status == CalendarAccessStatus::denied;
    }
    return asked ? CalendarAccessStatus::denied : CalendarAccessStatus::notDetermined;
}

void CombinedCalendarStore::requestAccess(std::function<void(bool granted)> completion) {
    // Stores may answer on other threads; the monitor moves the final answer to its own.
    struct Answers {
        std::atomic<std::size_t> waiting;
        std::atomic<bool> granted{false};
        std::function<void(bool)> completion;
    };
    auto answers = std::make_shared<Answers>();
    answers->waiting = stores_.size();
    answers->completion = completion ? std::move(completion) : [](bool) {};
    if (stores_.empty()) {
        answers->completion(false);
        return;
    }
    for (const auto& store : stores_) {
        store->requestAccess([answers](bool granted) {
            if (granted) {
                answers->granted = true;
            }
            if (--answers->waiting == 0) {
                answers->completion(answers->granted);
            }
        });
    }
}

QList<CalendarEvent> CombinedCalendarStore::events(Instant from, Instant to) {
    QList<CalendarEvent> result;
    // A feed can hold two events under one UID and start that differ in title: both are kept.
    std::set<std::tuple<QString, double, QString>> seen;
    for (const auto& store : stores_) {
        for (const CalendarEvent& event : store->events(from, to)) {
            if (event.start) {
                const std::tuple<QString, double, QString> key(uidOf(event.identifier),
                                                               event.start->secondsSince1970(),
                                                               event.title.value_or(QString()));
                if (!seen.insert(key).second) {
                    continue;
                }
            }
            result.append(event);
        }
    }
    return result;
}

QString CombinedCalendarStore::uidOf(const QString& identifier) {
    static const QRegularExpression originalStart(QStringLiteral("#\\d{8}(T\\d{6}Z)?$"));
    const QRegularExpressionMatch match = originalStart.match(identifier);
    return match.hasMatch() ? identifier.left(match.capturedStart()) : identifier;
}
