#pragma once

#include "platform/linux/EdsSnapshot.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct _GSource;
struct _ESource;
struct _ESourceRegistry;

// The desktop's calendars as Evolution Data Server holds them, read on the thread that owns this object
// (a GlibWorkerThread): the source registry, one client and one change view per included calendar, and
// the occurrences of the requested window. Every call, and its destruction, happens on that thread; what
// it learns leaves through `publish` and `log`, which must pass it on to the thread that wants it.
//
// A calendar is included when the registry has it enabled (with its account), it is selected, the
// flag that the desktop's calendar application shows as the calendar's check box, and the user has not
// left it out of Wendrel (by its source UID).
class EdsSession {
public:
    using Publish = std::function<void(const EdsSnapshot&)>;
    using Log = std::function<void(const QString& line)>;

    // Occurrences read from one calendar for one window, at most; the rest is left out with a log line.
    static constexpr int maximumOccurrences = 50000;
    // How long changes are gathered before the calendars are read again.
    static constexpr unsigned changeDelayMilliseconds = 100;
    // More changed events than this at once, and the whole calendar is read again.
    static constexpr int maximumSingleReads = 100;

    // Calls into the server are not cancelled midway: cancelling the registry's creation crashes it. Each
    // is bounded by the D-Bus timeouts of the server's client library.
    EdsSession(Publish publish, Log log);
    ~EdsSession();
    EdsSession(const EdsSession&) = delete;
    EdsSession& operator=(const EdsSession&) = delete;

    // Connects to the registry, opens the included calendars and publishes what it found.
    void start(const QStringList& userAddresses, const QStringList& excludedCalendars);
    // Reads the occurrences of this window from now on.
    void setWindow(const EdsWindow& window);
    // The user's own addresses besides those of the desktop's accounts.
    void setUserAddresses(const QStringList& addresses);
    // The source UIDs of the calendars the user left out of Wendrel.
    void setExcludedCalendars(const QStringList& uids);

private:
    struct Calendar;

    static void onRegistryChanged(void* registry, void* source, void* session);
    static void onObjectsChanged(void* view, void* components, void* calendar);
    static void onObjectsRemoved(void* view, void* identifiers, void* calendar);
    static int onScheduled(void* session);

    void schedule(unsigned delayMilliseconds);
    void update();
    void synchroniseCalendars();
    void open(Calendar& calendar, _ESource* source);
    void close(Calendar& calendar);
    void load(Calendar& calendar);
    // Reads again only the events that changed.
    void reload(Calendar& calendar);
    QStringList accountAddresses() const;
    void publish();

    Publish publish_;
    Log log_;
    _ESourceRegistry* registry_ = nullptr;
    bool registryAnswered_ = false;
    bool registryChanged_ = false;
    _GSource* scheduled_ = nullptr;
    std::optional<EdsWindow> window_;
    QStringList userAddresses_;
    QStringList excludedCalendars_;
    std::vector<std::unique_ptr<Calendar>> calendars_;
};
