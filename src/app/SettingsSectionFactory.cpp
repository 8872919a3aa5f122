#include "app/SettingsSectionFactory.h"

#include "app/Application.h"
#include "calendar/CalendarStore.h"
#include "calendar/UserAddressGuess.h"
#include "calendar/ics/CalendarSourcesModel.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "common/Clock.h"
#include "panel/EffectPickerModel.h"
#include "panel/PanelCallbacks.h"
#include "panel/SettingsSectionModel.h"
#include "panel/ShareRowModel.h"
#include "platform/linux/DesktopLoginItem.h"

#include <QDir>
#include <QFileDialog>
#include <memory>

namespace {

// The section's model together with the login item it reads, which it must not outlive.
class OwningSettingsSectionModel final : public SettingsSectionModel {
public:
    OwningSettingsSectionModel(Application& app, std::unique_ptr<LoginItem> loginItem,
                               EffectPickerModel* picker, ShareRowModel* share, QObject* calendars)
        : SettingsSectionModel(app.settings(), app.services(), *loginItem, picker, share, calendars)
        , loginItem_(std::move(loginItem)) {}

private:
    std::unique_ptr<LoginItem> loginItem_;
};

// The desktop's file chooser (through the FileChooser portal where Qt's platform theme uses it), without
// blocking the event loop.
void chooseCalendar(bool folder, std::function<void(const QString& path)> chosen) {
    auto* dialog = new QFileDialog(
        nullptr, folder ? QObject::tr("Add a folder of calendars") : QObject::tr("Add a calendar file"),
        QDir::homePath());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (folder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilters({QObject::tr("Calendars (*.ics *.ICS)"), QObject::tr("All files (*)")});
    }
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [chosen = std::move(chosen)](const QString& path) { chosen(path); });
    dialog->show();
}

// The addresses found most often among the attendees of the last two months and the next one.
QStringList guessAddresses(Application& app) {
    constexpr double day = 24 * 60 * 60;
    const Instant now = app.clock().now();
    return UserAddressGuess::suggest(app.calendarStore().events(now - 60 * day, now + 30 * day));
}

} // namespace

namespace SettingsSectionFactory {

QObject* make(Application& app, const PanelCallbacks& callbacks) {
    auto* picker = new EffectPickerModel(app.settings(), app.customEffects(), callbacks.onPreviewEffect,
                                         callbacks.onOpenCustomEffects);
    auto* share = new ShareRowModel(app.services(), app.timers());
    auto* calendars = new CalendarSourcesModel(app.settings(), IcsCalendarStore::defaultCacheFolder(),
                                               chooseCalendar, [&app] { return guessAddresses(app); });
    return new OwningSettingsSectionModel(app, makeDesktopLoginItem(), picker, share, calendars);
}

} // namespace SettingsSectionFactory
