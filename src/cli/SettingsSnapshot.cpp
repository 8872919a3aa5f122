#include "cli/SettingsSnapshot.h"

#include "calendar/ics/CalendarSourcesModel.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "common/LoginItem.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "common/SystemServices.h"
#include "customeffects/CustomEffectStore.h"
#include "panel/EffectPickerModel.h"
#include "panel/SettingsSectionModel.h"
#include "panel/ShareRowModel.h"
#include "panel/ui/PanelViews.h"
#include "ui/ViewSnapshot.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

namespace {

constexpr double panelWidth = 340;

// The rows above the section as the idle view shows them, with the section opened.
const QByteArray viewText = R"(
import QtQuick
import Wendrel.Ui
import Wendrel.Panel

Item {
    id: root

    property var settingsModel
    property bool calendarsOpen: false

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 28

    Column {
        id: column

        x: 14
        y: 14
        width: root.width - 28
        spacing: 10

        ShareWendrelRow {
            width: parent.width
            settingsModel: root.settingsModel
        }
        MenuRow {
            width: parent.width
            symbol: "gearshape.fill"
            tint: Theme.gray
            text: "Settings"
            chevronRotation: 90
        }
        SettingsSection {
            width: parent.width
            settingsModel: root.settingsModel
            animatesEntrance: false
            calendarsOpen: root.calendarsOpen
        }
    }
}
)";

// The desktop as a snapshot needs it: nothing is logged, copied or opened.
class QuietServices final : public SystemServices {
public:
    void log(const QString&) override {}
    bool openUrl(const QUrl&) override { return false; }
    bool hasHandlerFor(const QUrl&) const override { return false; }
    void writeClipboard(const ClipboardItem&) override {}
    std::optional<QString> clipboardText() const override { return std::nullopt; }
    void revealFolder(const QString&) override {}
};

// Not registered, and left so.
class UnregisteredLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return false; }
    void setEnabled(bool, Completion done) override { done(QStringLiteral("not in a snapshot")); }
};

const QByteArray sampleCalendar =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel//EN\r\nBEGIN:VEVENT\r\n"
    "UID:standup\r\nDTSTAMP:20261216T080000Z\r\nDTSTART:20261216T090000Z\r\n"
    "DTEND:20261216T091500Z\r\nSUMMARY:Stand-up\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

// A calendar file and a folder of calendars in `folder`, listed in the settings.
void addSampleCalendars(Settings& settings, const QString& folder) {
    const QString file = folder + QStringLiteral("/work.ics");
    const QString vdir = folder + QStringLiteral("/team");
    QDir().mkpath(vdir);
    for (const QString& path : {file, vdir + QStringLiteral("/standup.ics")}) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(sampleCalendar);
        }
    }
    settings.setCalendarSources({file, vdir});
    settings.setCalendarUserAddresses({QStringLiteral("me@example.com")});
}

} // namespace

namespace SettingsSnapshot {

std::optional<UsageError> checkState(const QString& state) {
    if (!state.isEmpty() && state != QLatin1String("calendars")) {
        return UsageError::badValue(QStringLiteral("STATE"), state, QStringLiteral("calendars or nothing"));
    }
    return std::nullopt;
}

int run(const QString& state, bool dark, double scale, const QString& out) {
    QTemporaryDir folder;
    if (!folder.isValid()) {
        Output::error(QStringLiteral("wendrel: cannot make a temporary folder: ") + folder.errorString());
        return CommandExit::failure;
    }
    const bool calendars = state == QLatin1String("calendars");
    MemorySettings settings;
    settings.registerDefaults(SettingsKeys::registeredDefaults());
    if (calendars) {
        addSampleCalendars(settings, folder.path());
    }
    QuietServices services;
    UnregisteredLoginItem loginItem;
    SimulatedClock clock(Instant::fromSecondsSince1970(0));
    CustomEffectStore effects(folder.path() + QStringLiteral("/Effects"));
    SettingsSectionModel model(
        settings, services, loginItem, new EffectPickerModel(settings, effects, {}, {}),
        new ShareRowModel(services, clock),
        new CalendarSourcesModel(settings, folder.path() + QStringLiteral("/cache"), {}, {}));
    const QVariantMap properties{{QStringLiteral("settingsModel"), QVariant::fromValue<QObject*>(&model)},
                                 {QStringLiteral("calendarsOpen"), calendars}};

    ViewSnapshot snapshot;
    PanelViews::setUpEngine(snapshot.engine());
    const QUrl base(QStringLiteral("qrc:/wendrel/snapshot/PanelSettings.qml"));
    QQmlComponent component(&snapshot.engine());
    component.setData(viewText, base);
    const std::unique_ptr<QObject> measured(component.createWithInitialProperties(properties));
    const auto* item = qobject_cast<const QQuickItem*>(measured.get());
    if (!item) {
        Output::error(QStringLiteral("wendrel: cannot make the settings view: ") + component.errorString());
        return CommandExit::failure;
    }

    SnapshotRequest shot;
    shot.source = base;
    shot.qml = viewText;
    shot.size = QSizeF(panelWidth, std::ceil(item->implicitHeight()));
    shot.scale = scale;
    shot.scheme = dark ? Theme::Scheme::Dark : Theme::Scheme::Light;
    shot.properties = properties;
    const ViewSnapshot::Result result = snapshot.render(shot);
    if (!result.error.isEmpty()) {
        Output::error(QStringLiteral("wendrel: ") + result.error);
        return CommandExit::failure;
    }
    return Output::png(result.image, out) ? CommandExit::ok : CommandExit::failure;
}

} // namespace SettingsSnapshot
