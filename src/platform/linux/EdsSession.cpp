/*
 * Keeps a list of calendars in step with the source registry and holds their occurrences for one
 * window. Registry signals, view signals and the setters do no reading themselves: they set flags
 * or collect UIDs and call schedule(), which gathers them into one update(). That update matches
 * the calendar list to the registry if needed, reads each open calendar wholly or by changed UID,
 * and publishes a full snapshot. Until start() has asked for the registry, schedule() does
 * nothing. GLib callbacks hold raw pointers to the session and its Calendar objects, so handlers
 * are disconnected before either goes away.
 */
#include "platform/linux/EdsSession.h"

#include "calendar/CombinedCalendarStore.h"
#include "platform/linux/EdsOccurrence.h"

#include <QSet>
#include <QTimeZone>
#include <algorithm>

// GLib uses "signals" as a member name; Qt defines it as a keyword macro.
#undef signals
#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

namespace {

// Frees a GError when it leaves the scope.
struct ErrorHolder {
    GError* error = nullptr;
    // g_clear_error() accepts a null error, so a holder that was never filled needs no check.
    ~ErrorHolder() { g_clear_error(&error); }
    QString text() const { return error == nullptr ? QString() : QString::fromUtf8(error->message); }
};

QString sourceName(ESource* source) {
    return QString::fromUtf8(e_source_get_display_name(source));
}

// The account that holds a calendar: the display name of its parent source ("On This Computer", or the
// collection of an online account).
QString accountName(ESourceRegistry* registry, ESource* source) {
    const gchar* parentUid = e_source_get_parent(source);
    // A source without a parent gives an empty account name, as does one whose parent the registry
    // does not know.
    if (parentUid == nullptr || *parentUid == '\0') {
        return {};
    }
    ESource* parent = e_source_registry_ref_source(registry, parentUid);
    if (parent == nullptr) {
        return {};
    }
    QString name = sourceName(parent);
    g_object_unref(parent);
    return name;
}

bool isSelected(ESource* source) {
    auto* extension =
        static_cast<ESourceSelectable*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
    return e_source_selectable_get_selected(extension) != 0;
}

// Floating times and all-day events are placed in the computer's own zone, as the rest of the program does.
ICalTimezone* localZone() {
    // The id is kept in a local variable because constData() points into it. A zone id that
    // libical does not know falls back to UTC, so the caller gets a zone either way.
    const QByteArray id = QTimeZone::systemTimeZoneId();
    ICalTimezone* zone = i_cal_timezone_get_builtin_timezone(id.constData());
    return zone != nullptr ? zone : i_cal_timezone_get_utc_timezone();
}

void appendAddress(QStringList& addresses, const gchar* address) {
    if (address == nullptr) {
        return;
    }
    const QString text = QString::fromUtf8(address).trimmed();
    if (text.contains(QLatin1Char('@')) && !addresses.contains(text, Qt::CaseInsensitive)) {
        addresses.append(text);
    }
}

const char* const registryBusName = "org.gnome.evolution.dataserver.Sources5";

// Calls a bus method that answers with an array of names and looks for one of them. A failed call,
// or one unanswered after 5000 milliseconds, counts as not listed.
bool busListsName(GDBusConnection* bus, const char* method, const char* name) {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", method, nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply == nullptr) {
        return false;
    }
    bool found = false;
    GVariant* names = g_variant_get_child_value(reply, 0);
    const gsize count = g_variant_n_children(names);
    for (gsize index = 0; index < count && !found; ++index) {
        const gchar* listed = nullptr;
        // "&s" lends a pointer into the variant instead of copying the string, so the comparison
        // has to happen before the variant is released.
        g_variant_get_child(names, index, "&s", &listed);
        found = g_strcmp0(listed, name) == 0;
    }
    g_variant_unref(names);
    g_variant_unref(reply);
    return found;
}

// Why the source registry cannot be reached, or nothing when it can. Without a session bus this does not
// let GLib start one (it would with dbus-launch), and a bus on which no registry runs or can be started is
// told apart from a registry that has no calendars.
QString registryProblem() {
    const gchar* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    const bool hasAddress = address != nullptr && *address != '\0';
    // A bus can be present without the environment variable: GLib also looks for the socket "bus"
    // in the user's runtime directory. Only when both are missing is the attempt skipped.
    gchar* socket = g_build_filename(g_get_user_runtime_dir(), "bus", nullptr);
    const bool hasSocket = g_file_test(socket, G_FILE_TEST_EXISTS) != 0;
    g_free(socket);
    if (!hasAddress && !hasSocket) {
        return QStringLiteral("no session bus");
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        QString problem = QString::fromUtf8(error->message);
        g_error_free(error);
        return problem;
    }
    // The connection is shared with the clients; the bus going away must not end the program, as GLib
    // would by default.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    // The first query finds a registry that is already running, the second one that the bus would
    // start on demand. Either is enough for the client library to connect.
    const bool reachable = busListsName(bus, "ListNames", registryBusName) ||
                           busListsName(bus, "ListActivatableNames", registryBusName);
    g_object_unref(bus);
    return reachable ? QString()
                     : QStringLiteral("%1 is not on the session bus").arg(QLatin1String(registryBusName));
}

// Carried through the C callback as its user data. It borrows the calendar's event and address
// lists, so it must not outlive the read it is passed to.
struct LoadContext {
    QList<CalendarEvent>* events;
    const QStringList* addresses;
    bool truncated = false;
};

gboolean addOccurrence(ICalComponent* component, ICalTime* start, ICalTime* end, gpointer data, GCancellable*,
                       GError**) {
    auto* context = static_cast<LoadContext*>(data);
    // The limit counts what the list already holds, including events that reload() kept. With
    // 50000 in the list, the next occurrence is not added; it sets the truncated flag, and
    // returning FALSE ends the generation. Exactly 50000 occurrences therefore do not count as
    // truncated.
    if (context->events->size() >= EdsSession::maximumOccurrences) {
        context->truncated = true;
        return FALSE;
    }
    context->events->append(EdsOccurrence::describe(component, start, end, *context->addresses));
    return TRUE;
}

} // namespace

// Its address is the user data of the view's signal handlers and must not change while the view is
// connected. Holding it by unique_ptr allows the list to be rebuilt and sorted without moving the
// object itself.
struct EdsSession::Calendar {
    EdsSession* session = nullptr;
    QString uid;
    CalendarListing listing;
    // Client and view are set together when open() succeeds and cleared together by close(). A
    // null client marks a calendar that is not included or failed to open, and update() skips it.
    ECalClient* client = nullptr;
    ECalClientView* view = nullptr;
    // Whom the calendar's own backend names as its owner.
    QStringList ownAddresses;
    QList<CalendarEvent> events;
    // False asks update() for a full read; true lets it read only the changed UIDs.
    bool loaded = false;
    // The UIDs of the events changed since the calendar was read.
    QSet<QString> changedUids;
    // Whom describe() treats as the current user. load() gathers the list and reload() uses it
    // again without asking the registry.
    QStringList addresses;
};

EdsSession::EdsSession(Publish publish, Log log)
    : publish_(std::move(publish))
    , log_(std::move(log)) {}

EdsSession::~EdsSession() {
    // The pending timer goes first, since its callback holds a raw pointer to this object.
    // Destroying it detaches it from the context; the unref then gives up the reference kept in
    // scheduled_.
    if (scheduled_ != nullptr) {
        g_source_destroy(scheduled_);
        g_source_unref(scheduled_);
    }
    for (const auto& calendar : calendars_) {
        close(*calendar);
    }
    if (registry_ != nullptr) {
        g_signal_handlers_disconnect_by_data(registry_, this);
        g_object_unref(registry_);
    }
}

void EdsSession::start(const QStringList& userAddresses, const QStringList& excludedCalendars) {
    userAddresses_ = userAddresses;
    excludedCalendars_ = excludedCalendars;
    ErrorHolder error;
    QString problem = registryProblem();
    if (problem.isEmpty()) {
        registry_ = e_source_registry_new_sync(nullptr, &error.error);
        problem = error.text();
    }
    // Set on failure too, so that the snapshot can tell a missing registry from one not asked yet.
    // Before this, schedule() ignores requests: a window set earlier is only stored, and update()
    // below picks it up.
    registryAnswered_ = true;
    if (registry_ == nullptr) {
        log_(QStringLiteral("Wendrel: desktop calendars: Evolution Data Server cannot be reached (%1); "
                            "only calendar files and links are read")
                 .arg(problem));
        publish();
        return;
    }
    for (const char* signal :
         {"source-added", "source-removed", "source-changed", "source-enabled", "source-disabled"}) {
        g_signal_connect(registry_, signal, G_CALLBACK(onRegistryChanged), this);
    }
    // Makes the first update() build the calendar list, although no signal has arrived yet.
    registryChanged_ = true;
    update();
}

void EdsSession::setWindow(const EdsWindow& window) {
    if (window_ == window) {
        return;
    }
    window_ = window;
    // The events held so far belong to the old window, so each calendar needs a full read.
    for (const auto& calendar : calendars_) {
        calendar->loaded = false;
    }
    // Even a delay of zero runs from the main loop, not within this call, so setters called one
    // after another share a single update.
    schedule(0);
}

void EdsSession::setUserAddresses(const QStringList& addresses) {
    userAddresses_ = addresses;
    // Whether an attendee is the current user is decided while an occurrence is described, so
    // events already held have to be read again.
    for (const auto& calendar : calendars_) {
        calendar->loaded = false;
    }
    schedule(0);
}

void EdsSession::setExcludedCalendars(const QStringList& uids) {
    if (excludedCalendars_ == uids) {
        return;
    }
    excludedCalendars_ = uids;
    // Exclusion is applied where the calendar list is matched to the registry, which opens or
    // closes only the calendars whose state changes and leaves the others loaded.
    registryChanged_ = true;
    schedule(0);
}

void EdsSession::onRegistryChanged(void*, void*, void* session) {
    auto* self = static_cast<EdsSession*>(session);
    self->registryChanged_ = true;
    self->schedule(changeDelayMilliseconds);
}

void EdsSession::onObjectsChanged(void*, void* components, void* calendar) {
    auto* changed = static_cast<Calendar*>(calendar);
    // The list is only read here, not freed, as it belongs to the signal. UIDs go into a set, so
    // an event reported as added and then modified counts once.
    for (GSList* item = static_cast<GSList*>(components); item != nullptr; item = item->next) {
        changed->changedUids.insert(
            QString::fromUtf8(i_cal_component_get_uid(static_cast<ICalComponent*>(item->data))));
    }
    changed->session->schedule(changeDelayMilliseconds);
}

void EdsSession::onObjectsRemoved(void*, void* identifiers, void* calendar) {
    auto* changed = static_cast<Calendar*>(calendar);
    for (GSList* item = static_cast<GSList*>(identifiers); item != nullptr; item = item->next) {
        // Only the UID of the identifier is kept. When a single occurrence of a series is removed,
        // the whole series is read again.
        changed->changedUids.insert(
            QString::fromUtf8(e_cal_component_id_get_uid(static_cast<ECalComponentId*>(item->data))));
    }
    changed->session->schedule(changeDelayMilliseconds);
}

int EdsSession::onScheduled(void* session) {
    auto* self = static_cast<EdsSession*>(session);
    // The context keeps its own reference while it dispatches the source, so ours can go now. The
    // pointer is cleared before update(), so that a change noticed from here on can schedule the
    // next run.
    g_source_unref(self->scheduled_);
    self->scheduled_ = nullptr;
    self->update();
    return G_SOURCE_REMOVE;
}

void EdsSession::schedule(unsigned delayMilliseconds) {
    // A pending update absorbs later requests and keeps its own delay. Changes at 0 and 60
    // milliseconds lead to one update at about 100, and a request with no delay waits for it as
    // well.
    if (scheduled_ != nullptr || !registryAnswered_) {
        return;
    }
    scheduled_ = g_timeout_source_new(delayMilliseconds);
    g_source_set_callback(scheduled_, reinterpret_cast<GSourceFunc>(&EdsSession::onScheduled), this, nullptr);
    // Attaching to the calling thread's default context makes update() run on that thread, which
    // is why the setters have to be called on the session's own thread.
    g_source_attach(scheduled_, g_main_context_get_thread_default());
}

void EdsSession::update() {
    if (registry_ == nullptr) {
        return;
    }
    // The flag is taken and cleared before the work, so a change signalled later is not lost.
    if (std::exchange(registryChanged_, false)) {
        synchroniseCalendars();
    }
    for (const auto& calendar : calendars_) {
        if (calendar->client == nullptr) {
            continue;
        }
        // Up to 100 changed UIDs are read one by one; from 101 on, a single read of the whole
        // window replaces that many round trips.
        if (!calendar->loaded || calendar->changedUids.size() > maximumSingleReads) {
            load(*calendar);
        } else if (!calendar->changedUids.isEmpty()) {
            reload(*calendar);
        }
    }
    publish();
}

// Rebuilds the list from the registry. Calendars already known are moved over with their client
// and events, new ones are created, and whatever stays behind in the old list is closed.
void EdsSession::synchroniseCalendars() {
    GList* sources = e_source_registry_list_sources(registry_, E_SOURCE_EXTENSION_CALENDAR);
    std::vector<std::unique_ptr<Calendar>> kept;
    for (GList* item = sources; item != nullptr; item = item->next) {
        auto* source = static_cast<ESource*>(item->data);
        const QString uid = QString::fromUtf8(e_source_get_uid(source));
        auto existing = std::find_if(calendars_.begin(), calendars_.end(), [&uid](const auto& calendar) {
            // Entries already moved to the new list are null here, so the pointer is tested before
            // the UID.
            return calendar && calendar->uid == uid;
        });
        std::unique_ptr<Calendar> calendar;
        if (existing != calendars_.end()) {
            calendar = std::move(*existing);
        } else {
            calendar = std::make_unique<Calendar>();
            calendar->session = this;
            calendar->uid = uid;
        }
        calendar->listing.origin = CalendarListing::Origin::desktop;
        calendar->listing.identifier = uid;
        calendar->listing.account = accountName(registry_, source);
        calendar->listing.name = sourceName(source);
        calendar->listing.included = e_source_registry_check_enabled(registry_, source) != 0 &&
                                     isSelected(source) && !excludedCalendars_.contains(uid);
        // A calendar that failed to open has no client, so it is tried again at each registry
        // change. One already open keeps its connection and its events.
        if (calendar->listing.included && calendar->client == nullptr) {
            open(*calendar, source);
        } else if (!calendar->listing.included) {
            // The calendar stays in the list as not included, but its events go, so the next
            // snapshot no longer contains them.
            close(*calendar);
            calendar->listing.state = CalendarListing::State::notIncluded;
            calendar->listing.problem.clear();
        }
        kept.push_back(std::move(calendar));
    }
    g_list_free_full(sources, g_object_unref);
    for (const auto& gone : calendars_) {
        // What is still set was not among the registry's sources. Its handlers must be
        // disconnected before the assignment below destroys the object they point to.
        if (gone) {
            close(*gone);
        }
    }
    // Sorted by account, then by name, in the order of the user's locale. Calendars equal in both
    // keep the order in which the registry listed them.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& left, const auto& right) {
        const int byAccount = QString::localeAwareCompare(left->listing.account, right->listing.account);
        return byAccount != 0 ? byAccount < 0
                              : QString::localeAwareCompare(left->listing.name, right->listing.name) < 0;
    });
    calendars_ = std::move(kept);
}

void EdsSession::open(Calendar& calendar, ESource* source) {
    // Not waiting for a remote calendar to come online: its cached copy is read now, and what the server
    // sends later arrives through the view as a change.
    ErrorHolder error;
    EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                                                static_cast<guint32>(-1), nullptr, &error.error);
    ECalClientView* view = nullptr;
    if (client != nullptr) {
        e_cal_client_set_default_timezone(E_CAL_CLIENT(client), localZone());
        // Only changes are wanted from the view: which objects changed, not their contents.
        if (e_cal_client_get_view_sync(E_CAL_CLIENT(client), "#t", &view, nullptr, &error.error) != 0) {
            e_cal_client_view_set_flags(view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
            const gchar* fields[] = {"UID", nullptr};
            GSList* wanted = nullptr;
            for (const gchar* const* field = fields; *field != nullptr; ++field) {
                wanted = g_slist_append(wanted, const_cast<gchar*>(*field));
            }
            e_cal_client_view_set_fields_of_interest(view, wanted, nullptr);
            g_slist_free(wanted);
            // The handlers are connected before the view starts, so that no change falls between
            // the two.
            g_signal_connect(view, "objects-added", G_CALLBACK(onObjectsChanged), &calendar);
            g_signal_connect(view, "objects-modified", G_CALLBACK(onObjectsChanged), &calendar);
            g_signal_connect(view, "objects-removed", G_CALLBACK(onObjectsRemoved), &calendar);
            e_cal_client_view_start(view, &error.error);
        }
    }
    // A view that was created but could not be started also counts as a failure, because later
    // changes would go unnoticed. Client and view are then released here and never reach the
    // calendar.
    if (client == nullptr || view == nullptr || error.error != nullptr) {
        const QString problem = error.text();
        // Opening is retried at each registry change, so the line is logged only when the reason
        // differs from the last one.
        if (calendar.listing.problem != problem) {
            log_(QStringLiteral("Wendrel: calendar %1 (%2): cannot be opened (%3)")
                     .arg(calendar.listing.name, calendar.listing.account, problem));
        }
        calendar.listing.state = CalendarListing::State::failed;
        calendar.listing.problem = problem;
        if (view != nullptr) {
            g_signal_handlers_disconnect_by_data(view, &calendar);
            g_object_unref(view);
        }
        if (client != nullptr) {
            g_object_unref(client);
        }
        return;
    }
    // From here the calendar owns both references, and close() gives them back.
    calendar.client = E_CAL_CLIENT(client);
    calendar.view = view;
    calendar.listing.state = CalendarListing::State::open;
    calendar.listing.problem.clear();
    calendar.ownAddresses.clear();
    // A backend without this property is no error: the call's result only decides whether an
    // address is added, and a null one is ignored.
    gchar* owner = nullptr;
    if (e_client_get_backend_property_sync(client, E_CAL_BACKEND_PROPERTY_CAL_EMAIL_ADDRESS, &owner, nullptr,
                                           nullptr) != 0) {
        appendAddress(calendar.ownAddresses, owner);
    }
    g_free(owner);
    if (e_source_has_extension(source, E_SOURCE_EXTENSION_WEBDAV_BACKEND) != 0) {
        auto* webdav =
            static_cast<ESourceWebdav*>(e_source_get_extension(source, E_SOURCE_EXTENSION_WEBDAV_BACKEND));
        gchar* address = e_source_webdav_dup_email_address(webdav);
        appendAddress(calendar.ownAddresses, address);
        g_free(address);
    }
    calendar.loaded = false;
}

// Can be called on a calendar that was never opened or is closed already. The handlers are
// disconnected before the view is released, because the server library may hold the view longer
// than this object lives.
void EdsSession::close(Calendar& calendar) {
    if (calendar.view != nullptr) {
        g_signal_handlers_disconnect_by_data(calendar.view, &calendar);
        e_cal_client_view_stop(calendar.view, nullptr);
        g_object_unref(calendar.view);
        calendar.view = nullptr;
    }
    if (calendar.client != nullptr) {
        g_object_unref(calendar.client);
        calendar.client = nullptr;
    }
    calendar.events.clear();
    calendar.loaded = false;
}

// The user is every address of the desktop's mail accounts and of its online accounts, as the desktop's
// own mail and calendar application sees it, and the addresses of the setting "calendarUserAddresses".
QStringList EdsSession::accountAddresses() const {
    QStringList addresses = userAddresses_;
    GList* identities = e_source_registry_list_enabled(registry_, E_SOURCE_EXTENSION_MAIL_IDENTITY);
    for (GList* item = identities; item != nullptr; item = item->next) {
        auto* identity = static_cast<ESourceMailIdentity*>(
            e_source_get_extension(static_cast<ESource*>(item->data), E_SOURCE_EXTENSION_MAIL_IDENTITY));
        gchar* address = e_source_mail_identity_dup_address(identity);
        appendAddress(addresses, address);
        g_free(address);
    }
    g_list_free_full(identities, g_object_unref);
    GList* collections = e_source_registry_list_enabled(registry_, E_SOURCE_EXTENSION_COLLECTION);
    for (GList* item = collections; item != nullptr; item = item->next) {
        auto* collection = static_cast<ESourceCollection*>(
            e_source_get_extension(static_cast<ESource*>(item->data), E_SOURCE_EXTENSION_COLLECTION));
        gchar* identity = e_source_collection_dup_identity(collection);
        // An online account's identity can be a plain login name; without an "@" it is not added.
        appendAddress(addresses, identity);
        g_free(identity);
    }
    g_list_free_full(collections, g_object_unref);
    return addresses;
}

void EdsSession::load(Calendar& calendar) {
    calendar.events.clear();
    // The full read covers the changes noted so far, so they need no reading of their own.
    calendar.changedUids.clear();
    calendar.loaded = true;
    // Without a window there is nothing to generate. The calendar still counts as loaded, and
    // setWindow() resets that once a window is known.
    if (!window_) {
        return;
    }
    calendar.addresses = accountAddresses();
    for (const QString& own : calendar.ownAddresses) {
        appendAddress(calendar.addresses, own.toUtf8().constData());
    }
    LoadContext context{&calendar.events, &calendar.addresses};
    const auto from = static_cast<time_t>(window_->from.secondsSince1970());
    const auto to = static_cast<time_t>(window_->to.secondsSince1970());
    e_cal_client_generate_instances_sync(calendar.client, from, to, nullptr, addOccurrence, &context);
    if (context.truncated) {
        log_(QStringLiteral(
                 "Wendrel: calendar %1 (%2): more than %3 occurrences in %4 days; the rest is left out")
                 .arg(calendar.listing.name, calendar.listing.account)
                 .arg(maximumOccurrences)
                 .arg(static_cast<int>((window_->to - window_->from) / 86400)));
    }
}

void EdsSession::reload(Calendar& calendar) {
    const QSet<QString> changed = std::exchange(calendar.changedUids, {});
    if (!window_) {
        return;
    }
    // Occurrences of the changed events are dropped first, matched by the UID part of their
    // identifiers. Those of a removed event simply do not come back, and the others are appended
    // anew without duplicates.
    calendar.events.removeIf([&changed](const CalendarEvent& event) {
        return changed.contains(CombinedCalendarStore::uidOf(event.identifier));
    });
    const auto from = static_cast<time_t>(window_->from.secondsSince1970());
    const auto to = static_cast<time_t>(window_->to.secondsSince1970());
    LoadContext context{&calendar.events, &calendar.addresses};
    for (const QString& uid : changed) {
        GSList* components = nullptr;
        // A removed event has nothing left to read.
        if (e_cal_client_get_objects_for_uid_sync(calendar.client, uid.toUtf8().constData(), &components,
                                                  nullptr, nullptr) == 0 ||
            components == nullptr) {
            continue;
        }
        // The series (or the single event) with its changed occurrences.
        ECalComponent* first = static_cast<ECalComponent*>(components->data);
        // Looks for the component that is not a single changed occurrence, since only the series
        // itself carries the recurrence rule. If there is none, the first component stands in.
        for (GSList* item = components; item != nullptr; item = item->next) {
            if (!e_cal_component_is_instance(static_cast<ECalComponent*>(item->data))) {
                first = static_cast<ECalComponent*>(item->data);
                break;
            }
        }
        e_cal_client_generate_instances_for_object_sync(calendar.client,
                                                        e_cal_component_get_icalcomponent(first), from, to,
                                                        nullptr, addOccurrence, &context);
        // Freed only after the generation, because the component passed to it belongs to this
        // list.
        g_slist_free_full(components, g_object_unref);
    }
}

// Builds a complete snapshot each time, not a difference, so the receiver can replace what it had.
// Calendars keep the sorted order, and their events follow in the same order.
void EdsSession::publish() {
    EdsSnapshot snapshot;
    snapshot.registryAnswered = registryAnswered_;
    snapshot.registryAvailable = registry_ != nullptr;
    snapshot.window = window_;
    for (const auto& calendar : calendars_) {
        snapshot.calendars.append(calendar->listing);
        snapshot.events.append(calendar->events);
    }
    publish_(snapshot);
}
