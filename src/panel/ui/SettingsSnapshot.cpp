#include "panel/ui/SettingsSnapshot.h"

#include "calendar/ics/CalendarSourcesModel.h"
#include "common/Autostart.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "common/SystemServices.h"
#include "customeffects/CustomEffectStore.h"
#include "panel/EffectPickerModel.h"
#include "panel/SettingsSectionModel.h"
#include "panel/ShareRowModel.h"
#include "ui/QmlEngineSetup.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <memory>

namespace {

constexpr double panelWidth = 340;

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
class UnregisteredAutostart final : public Autostart {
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

// The rows read their files on a worker and say "Checking…" meanwhile; the picture shows them read.
void waitForStates(CalendarSourcesModel& sources) {
    for (int row = 0; row < sources.rowCount(); ++row) {
        sources.data(sources.index(row), CalendarSourcesModel::StateRole);
    }
    QEventLoop loop;
    QObject::connect(&sources, &CalendarSourcesModel::sourcesChanged, &loop, [&] {
        if (!sources.readingStates()) {
            loop.quit();
        }
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (sources.readingStates()) {
        loop.exec();
    }
}

} // namespace

ViewSnapshot::Result SettingsSnapshot::render(bool calendars, bool dark, double scale) {
    QTemporaryDir folder;
    if (!folder.isValid()) {
        return {QImage(), QStringLiteral("cannot make a temporary folder: ") + folder.errorString()};
    }
    MemorySettings settings;
    settings.registerDefaults(SettingsKeys::registeredDefaults());
    if (calendars) {
        addSampleCalendars(settings, folder.path());
    }
    QuietServices services;
    UnregisteredAutostart autostart;
    SimulatedClock clock(Instant::fromSecondsSince1970(0));
    CustomEffectStore effects(folder.path() + QStringLiteral("/Effects"));
    auto* sources = new CalendarSourcesModel(settings, folder.path() + QStringLiteral("/cache"), {}, {});
    SettingsSectionModel model(settings, services, autostart,
                               new EffectPickerModel(settings, effects, {}, {}),
                               new ShareRowModel(services, clock), sources);
    waitForStates(*sources);
    const QVariantMap properties{{QStringLiteral("settingsModel"), QVariant::fromValue<QObject*>(&model)},
                                 {QStringLiteral("calendarsOpen"), calendars}};

    ViewSnapshot snapshot;
    setUpQmlEngine(snapshot.engine());
    const QUrl source(QStringLiteral("qrc:/qt/qml/Wendrel/Panel/SettingsSnapshotView.qml"));
    QQmlComponent component(&snapshot.engine(), source, QQmlComponent::PreferSynchronous);
    const std::unique_ptr<QObject> measured(component.createWithInitialProperties(properties));
    const auto* item = qobject_cast<const QQuickItem*>(measured.get());
    if (!item) {
        return {QImage(), QStringLiteral("cannot make the settings view: ") + component.errorString()};
    }

    SnapshotRequest shot;
    shot.source = source;
    shot.size = QSizeF(panelWidth, std::ceil(item->implicitHeight()));
    shot.scale = scale;
    shot.scheme = dark ? Theme::Scheme::Dark : Theme::Scheme::Light;
    shot.properties = properties;
    return snapshot.render(shot);
}
