#include "app/SettingsSectionFactory.h"

#include "app/Application.h"
#include "app/CalendarChooser.h"
#include "calendar/CalendarReader.h"
#include "calendar/CalendarStore.h"
#include "calendar/CombinedCalendarStore.h"
#include "calendar/DesktopCalendarsModel.h"
#include "calendar/UserAddressGuess.h"
#include "calendar/ics/CalendarSourcesModel.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "calendar/thunderbird/ThunderbirdCalendarStore.h"
#include "common/Clock.h"
#include "panel/EffectPickerModel.h"
#include "panel/PanelCallbacks.h"
#include "panel/SettingsSectionModel.h"
#include "panel/ShareRowModel.h"
#include "platform/linux/DesktopAutostart.h"
#include "platform/linux/EdsCalendarStore.h"

#include <QPointer>
#include <memory>

namespace {

// The section's model together with the autostart registration it reads, which it must not outlive.
class OwningSettingsSectionModel final : public SettingsSectionModel {
public:
    OwningSettingsSectionModel(Application& app, std::unique_ptr<Autostart> autostart,
                               EffectPickerModel* picker, ShareRowModel* share, QObject* calendars)
        : SettingsSectionModel(app.settings(), app.services(), *autostart, picker, share, calendars)
        , autostart_(std::move(autostart)) {}

private:
    std::unique_ptr<Autostart> autostart_;
};

// The desktop's calendars and Thunderbird's as their calendar stores list them, following their changes;
// none without either store.
DesktopCalendarsModel* makeDesktopCalendars(Application& app) {
    auto* combined = qobject_cast<CombinedCalendarStore*>(&app.calendarStore());
    auto* desktop = combined != nullptr ? combined->find<EdsCalendarStore>()
                                        : qobject_cast<EdsCalendarStore*>(&app.calendarStore());
    auto* thunderbird = combined != nullptr ? combined->find<ThunderbirdCalendarStore>() : nullptr;
    if (desktop == nullptr && thunderbird == nullptr) {
        return nullptr;
    }
    const QPointer<EdsCalendarStore> desktopStore(desktop);
    const QPointer<ThunderbirdCalendarStore> thunderbirdStore(thunderbird);
    auto* model = new DesktopCalendarsModel(app.settings(), [desktopStore, thunderbirdStore] {
        QList<CalendarListing> listings;
        if (desktopStore) {
            listings.append(desktopStore->calendars());
        }
        if (thunderbirdStore) {
            listings.append(thunderbirdStore->calendars());
        }
        return listings;
    });
    if (desktop != nullptr) {
        QObject::connect(desktop, &CalendarStore::changed, model, &DesktopCalendarsModel::refresh);
        QObject::connect(desktop, &EdsCalendarStore::settled, model, &DesktopCalendarsModel::refresh);
    }
    if (thunderbird != nullptr) {
        QObject::connect(thunderbird, &CalendarStore::changed, model, &DesktopCalendarsModel::refresh);
    }
    return model;
}

// The addresses found most often among the attendees of the last two months and the next one, looked for
// on the calendar reader's thread. `found` looks after the model it fills in.
void guessAddresses(Application& app, std::function<void(const QStringList&)> found) {
    constexpr double day = 24 * 60 * 60;
    const Instant now = app.clock().now();
    app.calendarReader().read<QStringList>(
        &app.calendarStore(),
        [now](CalendarStore& store) {
            return UserAddressGuess::suggest(store.events(now - 60 * day, now + 30 * day));
        },
        std::move(found));
}

} // namespace

namespace SettingsSectionFactory {

QObject* make(Application& app, const PanelCallbacks& callbacks) {
    auto* picker = new EffectPickerModel(app.settings(), app.customEffects(), callbacks.onPreviewEffect,
                                         callbacks.onOpenCustomEffects);
    auto* share = new ShareRowModel(app.services(), app.timers());
    auto* calendars = new CalendarSourcesModel(
        app.settings(), IcsCalendarStore::defaultCacheFolder(), CalendarChooser::choose,
        [&app](std::function<void(const QStringList&)> found) { guessAddresses(app, std::move(found)); });
    calendars->setDesktopCalendars(makeDesktopCalendars(app));
    return new OwningSettingsSectionModel(app, makeDesktopAutostart(), picker, share, calendars);
}

} // namespace SettingsSectionFactory
