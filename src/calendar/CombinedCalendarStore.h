#pragma once

#include "calendar/CalendarStore.h"

#include <QString>
#include <memory>
#include <vector>

// Several calendar stores read as one: the desktop's calendars and the calendar files and links. Access is
// granted when any store grants it; the events are those of every store, in the order of the stores, and
// an event that two stores both hold (the same UID, start and title, as when a calendar is subscribed to
// in the desktop and also listed as a link) appears once, as the first store returns it; so does an event
// a store returns twice. A change in any store
// is a change of the whole.
class CombinedCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    explicit CombinedCalendarStore(std::vector<std::unique_ptr<CalendarStore>> stores,
                                   QObject* parent = nullptr);
    ~CombinedCalendarStore() override;

    CalendarAccessStatus accessStatus() const override;
    // Asks every store; the completion receives, once all have answered, whether any granted access.
    void requestAccess(std::function<void(bool granted)> completion) override;
    QList<CalendarEvent> events(Instant from, Instant to) override;

    // The first store of this type, or nothing.
    template <typename Store> Store* find() const {
        for (const auto& store : stores_) {
            if (auto* found = qobject_cast<Store*>(store.get())) {
                return found;
            }
        }
        return nullptr;
    }

    // The UID of the event an occurrence belongs to: its identifier without the original start that
    // names a changed or expanded occurrence of a recurring event ("uid#20250403T080000Z").
    static QString uidOf(const QString& identifier);

private:
    std::vector<std::unique_ptr<CalendarStore>> stores_;
};
