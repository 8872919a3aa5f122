#include "app/simulation/Simulation.h"

#include "app/Application.h"
#include "app/TrayController.h"
#include "app/simulation/RecordingOverlay.h"
#include "app/simulation/RecordingPanel.h"
#include "app/simulation/RecordingTrayIcon.h"
#include "calendar/CalendarStore.h"
#include "common/BoundedFile.h"
#include "common/PlainText.h"
#include "common/Settings.h"
#include "common/SimulatedClock.h"
#include "common/SystemServices.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/EffectSelection.h"
#include "punctuality/TimelinessTracker.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The desktop services of a simulated day: links are reported instead of opened, log lines go to
// standard error, the clipboard and the file manager are left alone.
class SimulatedServices final : public SystemServices {
public:
    std::function<void(const QUrl&)> opened;

    void log(const QString& line) override {
        std::fprintf(stderr, "%s\n", PlainText::oneLine(line).toUtf8().constData());
    }
    bool openUrl(const QUrl& url) override {
        opened(url);
        return true;
    }
    bool hasHandlerFor(const QUrl&) const override { return false; }
    void writeClipboard(const ClipboardItem&) override {}
    std::optional<QString> clipboardText() const override { return std::nullopt; }
    void revealFolder(const QString&) override {}
};

QJsonValue meetingJson(const std::optional<Meeting>& meeting) {
    if (!meeting) {
        return QJsonValue::Null;
    }
    return QJsonObject{{QStringLiteral("key"), meeting->key},
                       {QStringLiteral("title"), meeting->title},
                       {QStringLiteral("start"), meeting->start.toIsoUtcMilliseconds()}};
}

QJsonValue reportJson(const std::optional<PunctualityReport>& report) {
    if (!report) {
        return QJsonValue::Null;
    }
    return QJsonObject{{QStringLiteral("period"), reportPeriodName(report->period)},
                       {QStringLiteral("start"), report->start.toIsoUtcMilliseconds()},
                       {QStringLiteral("scheduled"), report->scheduled}};
}

// One run: the objects of the simulated program and the events they give rise to.
class Run {
public:
    Run(const Simulation::Setup& setup, const Simulation::EventSink& sink, const QString& dataFolder)
        : setup_(setup)
        , sink_(sink)
        , clock_(std::make_shared<SimulatedClock>(setup.from))
        , app_(parts(dataFolder))
        , delegate_(app_, desktop()) {
        QObject::connect(&delegate_, &TrayController::presentationChanging, [this] { presenting_ = true; });
        QObject::connect(&delegate_, &TrayController::presentationChanged, [this] {
            presenting_ = false;
            emitPresent();
        });
        QObject::connect(&delegate_, &TrayController::joinRecorded,
                         [this](const Meeting& meeting, Instant at) {
                             emitEvent(QStringLiteral("joined"),
                                       {{QStringLiteral("meeting"), meeting.key},
                                        {QStringLiteral("joinedAt"), at.toIsoUtcMilliseconds()}});
                         });
        QObject::connect(&delegate_.model(), &PanelModel::reportChanged, [this] {
            const QJsonValue report = reportJson(delegate_.model().report());
            if (report == lastReport_) {
                return;
            }
            lastReport_ = report;
            QJsonObject fields = report.isObject() ? report.toObject() : QJsonObject();
            fields.insert(QStringLiteral("period"), report.isObject() ? fields.value(QStringLiteral("period"))
                                                                      : QJsonValue(QJsonValue::Null));
            emitEvent(QStringLiteral("report"), fields);
        });
    }

    bool run(const std::function<void(const PanelModel&)>& atEnd) {
        if (setup_.prepare && !setup_.prepare(app_)) {
            return false;
        }
        // Actions are scheduled before the tick, so one at the instant of a tick comes just before it.
        std::vector<std::unique_ptr<Timer>> pending;
        for (const SimulatedAction& action : setup_.actions) {
            if (action.at >= setup_.from && action.at <= setup_.to) {
                pending.push_back(
                    clock_->after(action.at - setup_.from, [this, action] { perform(action); }));
            }
        }
        delegate_.launch();
        clock_->advanceTo(setup_.to);
        if (atEnd) {
            atEnd(delegate_.model());
        }
        return true;
    }

private:
    ApplicationParts parts(const QString& dataFolder) {
        return ApplicationParts{
            .settings =
                [this] {
                    auto settings = std::make_unique<MemorySettings>();
                    // The simulated user has finished the first run and lets Wendrel read the calendars.
                    settings->setOnboardingDone(true);
                    settings->setCalendarAccessGranted(true);
                    settings->setCustomEffectExamplesInstalled(true);
                    for (auto it = setup_.settings.begin(); it != setup_.settings.end(); ++it) {
                        store(*settings, it.key(), it.value());
                    }
                    return settings;
                },
            .services =
                [this] {
                    auto services = std::make_unique<SimulatedServices>();
                    services->opened = [this](const QUrl& url) {
                        emitEvent(QStringLiteral("open"),
                                  {{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}});
                    };
                    return services;
                },
            .clock = [this] { return clock_; },
            .timers = [this] { return clock_; },
            .calendarStore =
                [this](Settings& settings, SystemServices& services) {
                    return setup_.calendar(settings, services, *clock_);
                },
            .presenceBackend =
                [this] { return std::make_unique<ScriptedPresenceBackend>(*clock_, setup_.presence); },
            .dataFolder = dataFolder,
            .effectsFolder = setup_.effectsFolder,
        };
    }

    static void store(Settings& settings, const QString& key, const QVariant& value) {
        switch (value.typeId()) {
        case QMetaType::Bool:
            settings.setFlag(key, value.toBool());
            break;
        case QMetaType::QStringList:
            settings.setList(key, value.toStringList());
            break;
        default:
            settings.setText(key, value.toString());
        }
    }

    AppDesktop desktop() {
        return AppDesktop{
            .trayIcon =
                [this](std::function<void()> onClick) {
                    auto item = std::make_unique<RecordingTrayIcon>();
                    trayIcon_ = item.get();
                    onClick_ = std::move(onClick);
                    item->countdownChanged = [this] {
                        emitEvent(QStringLiteral("countdown"),
                                  {{QStringLiteral("text"), trayIcon_->countdown()}});
                    };
                    return item;
                },
            .panel =
                [this](PanelModel&, const PanelCallbacks& callbacks) {
                    auto panel = std::make_unique<RecordingPanel>();
                    panel_ = panel.get();
                    callbacks_ = callbacks;
                    panel->changed = [this] {
                        if (!presenting_) {
                            emitEvent(QStringLiteral("panel"), {{QStringLiteral("panel"), panel_->state()}});
                        }
                    };
                    return panel;
                },
            .overlay =
                [this] {
                    auto overlay = std::make_unique<RecordingOverlay>(*clock_, *clock_);
                    overlay_ = overlay.get();
                    overlay->changed = [this] {
                        if (!presenting_) {
                            emitEvent(QStringLiteral("overlay"),
                                      {{QStringLiteral("overlay"), overlay_->shown()}});
                        }
                    };
                    return overlay;
                },
            .onboarding = {},
            .alertNotifier = {},
            .subscribeToWake = {},
            .openCustomEffects = {},
            .quit = {},
        };
    }

    std::optional<Meeting> meetingFor(const SimulatedAction& action) {
        if (!action.meeting) {
            return delegate_.model().meeting();
        }
        for (const Meeting& meeting : delegate_.model().upcoming()) {
            if (meeting.key == *action.meeting) {
                return meeting;
            }
        }
        const std::optional<Meeting>& current = delegate_.model().meeting();
        return current && current->key == *action.meeting ? current : std::nullopt;
    }

    void perform(const SimulatedAction& action) {
        using Kind = SimulatedAction::Kind;
        switch (action.kind) {
        case Kind::snooze:
            callbacks_.onSnooze(*action.until);
            break;
        case Kind::join:
        case Kind::joinedInPerson:
            if (const std::optional<Meeting> meeting = meetingFor(action)) {
                (action.kind == Kind::join ? callbacks_.onJoin : callbacks_.onJoinedInPerson)(*meeting);
            }
            break;
        case Kind::notJoining:
            callbacks_.onNotJoining();
            break;
        case Kind::wake:
            delegate_.woke();
            break;
        case Kind::togglePanel:
            onClick_();
            break;
        case Kind::showReport:
            callbacks_.onShowReport(*action.period, action.containing);
            break;
        case Kind::dismissReport:
            callbacks_.onDismissReport();
            break;
        case Kind::preview:
            callbacks_.onPreviewEffect(
                EffectSelection(app_.settings(), app_.customEffects()).choice(action.effect));
            break;
        }
    }

    void emitPresent() {
        const AlertLevel modelLevel = delegate_.model().level();
        emitEvent(QStringLiteral("present"),
                  {{QStringLiteral("level"), alertLevelName(delegate_.currentLevel())},
                   {QStringLiteral("snoozed"), delegate_.currentSnoozed()},
                   {QStringLiteral("quiet"), delegate_.currentQuiet()},
                   {QStringLiteral("meeting"), meetingJson(delegate_.currentMeeting())},
                   {QStringLiteral("modelLevel"), alertLevelName(modelLevel)},
                   {QStringLiteral("overlay"), overlay_->shown()},
                   {QStringLiteral("beacon"), trayIcon_->beacon()},
                   {QStringLiteral("panel"), panel_->state()}});
    }

    void emitEvent(const QString& name, const QJsonObject& fields) {
        QJsonObject event{{QStringLiteral("at"), clock_->now().toIsoUtcMilliseconds()},
                          {QStringLiteral("event"), name}};
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            event.insert(it.key(), it.value());
        }
        sink_(event);
    }

    const Simulation::Setup& setup_;
    const Simulation::EventSink& sink_;
    std::shared_ptr<SimulatedClock> clock_;
    Application app_;
    RecordingTrayIcon* trayIcon_ = nullptr;
    RecordingPanel* panel_ = nullptr;
    RecordingOverlay* overlay_ = nullptr;
    std::function<void()> onClick_;
    PanelCallbacks callbacks_;
    bool presenting_ = false;
    QJsonValue lastReport_ = QJsonValue::Null;
    TrayController delegate_;
};

} // namespace

Simulation::Simulation(Setup setup)
    : setup_(std::move(setup)) {}

Simulation::~Simulation() = default;

bool Simulation::run(const EventSink& sink, QString* problem,
                     const std::function<void(const PanelModel&)>& atEnd) {
    const QTemporaryDir dataFolder;
    if (!dataFolder.isValid()) {
        if (problem) {
            *problem = QStringLiteral("cannot make a temporary folder: ") + dataFolder.errorString();
        }
        return false;
    }
    if (!setup_.log.isEmpty()) {
        const BoundedFile::Contents log = BoundedFile::read(setup_.log, TimelinessTracker::maximumLogBytes);
        QFile copy(QDir(dataFolder.path()).filePath(QLatin1String(TimelinessTracker::logFileName)));
        if (!log.bytes) {
            if (problem) {
                *problem = QStringLiteral("cannot read the log %1 (%2)").arg(setup_.log, log.problem);
            }
            return false;
        }
        if (!copy.open(QIODevice::WriteOnly) || copy.write(*log.bytes) != log.bytes->size() ||
            !copy.flush()) {
            if (problem) {
                *problem = QStringLiteral("cannot copy the log %1 (%2)").arg(setup_.log, copy.errorString());
            }
            return false;
        }
    }
    return Run(setup_, sink, dataFolder.path()).run(atEnd);
}
