// Writes to Evolution Data Server as another program would (a calendar application, a sync service), so
// that tests and benchmarks see the changes arrive from outside:
//   eds_calendar_helper create NAME          makes a local calendar, selected, and prints its UID
//   eds_calendar_helper add UID FILE         adds the events of an iCalendar file (a VEVENT with a
//                                            RECURRENCE-ID changes that occurrence of its series) and
//                                            prints the time of the write, milliseconds since 1970
//   eds_calendar_helper select UID yes|no    selects or deselects the calendar
//   eds_calendar_helper bulk UID COUNT DAY   adds COUNT events around DAY (yyyy-mm-dd), a third of them
//                                            recurring
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>
#include <string>

namespace {

// Ends the process with exit code 1, so callers carry on without a check of their own and nothing
// is released on this path. `error` may be null where the failed call reports none.
[[noreturn]] void fail(const char* what, GError* error) {
    std::fprintf(stderr, "%s: %s\n", what, error != nullptr ? error->message : "failed");
    std::exit(1);
}

ESourceRegistry* connectRegistry() {
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (registry == nullptr) {
        fail("registry", error);
    }
    return registry;
}

// The caller owns the returned reference and has to release it; an unknown UID ends the program.
ESource* sourceNamed(ESourceRegistry* registry, const char* uid) {
    ESource* source = e_source_registry_ref_source(registry, uid);
    if (source == nullptr) {
        fail("no such calendar", nullptr);
    }
    return source;
}

// Opens the event store of the source. The -1 tells the library not to wait until the backend
// reports itself connected. The caller releases the client.
ECalClient* openCalendar(ESource* source) {
    GError* error = nullptr;
    EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                                                static_cast<guint32>(-1), nullptr, &error);
    if (client == nullptr) {
        fail("open", error);
    }
    return E_CAL_CLIENT(client);
}

// Wall clock rather than a monotonic one, because the number is given as time since 1970. Seconds
// are widened before the multiplication; 5 s and 250000000 ns give 5000 + 250 = 5250.
long long millisecondsNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Describes the calendar completely in memory first; the registry learns of it only through the
// create call, in one step. The null UID passed to e_source_new() lets the library generate one.
int create(const char* name) {
    ESourceRegistry* registry = connectRegistry();
    GError* error = nullptr;
    ESource* source = e_source_new(nullptr, nullptr, &error);
    e_source_set_parent(source, "local-stub");
    e_source_set_display_name(source, name);
    // Asking for the extension creates it when the source has none yet. It belongs to the source,
    // so it is not released here.
    auto* calendar =
        static_cast<ESourceCalendar*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
    e_source_backend_set_backend_name(E_SOURCE_BACKEND(calendar), "local");
    e_source_selectable_set_selected(E_SOURCE_SELECTABLE(calendar), TRUE);
    GList* sources = g_list_append(nullptr, source);
    if (e_source_registry_create_sources_sync(registry, sources, nullptr, &error) == 0) {
        fail("create", error);
    }
    // Printed only after the registry accepted the source, so a UID on standard output stands for
    // a calendar that was created.
    std::printf("%s\n", e_source_get_uid(source));
    // Frees only the list cells; the source in them is released separately by the next line.
    g_list_free(sources);
    g_object_unref(source);
    g_object_unref(registry);
    return 0;
}

// Parses the file before connecting, so an unreadable one fails without touching the server. Then
// it writes the time zones, the series and single events, and last the changed occurrences. A
// failure midway leaves what was already written in place.
int add(const char* uid, const char* path) {
    gchar* text = nullptr;
    GError* error = nullptr;
    if (g_file_get_contents(path, &text, nullptr, &error) == 0) {
        fail("read", error);
    }
    ICalComponent* calendar = i_cal_component_new_from_string(text);
    g_free(text);
    if (calendar == nullptr) {
        fail("not a calendar", nullptr);
    }
    ESourceRegistry* registry = connectRegistry();
    ESource* source = sourceNamed(registry, uid);
    ECalClient* client = openCalendar(source);
    // Zones go first because the events refer to them by TZID. The iteration hands out a new
    // reference for each component, which is why the loop bodies release theirs.
    for (ICalComponent* zone = i_cal_component_get_first_component(calendar, I_CAL_VTIMEZONE_COMPONENT);
         zone != nullptr; zone = i_cal_component_get_next_component(calendar, I_CAL_VTIMEZONE_COMPONENT)) {
        ICalTimezone* timezone = i_cal_timezone_new();
        i_cal_timezone_set_component(timezone, zone);
        if (e_cal_client_add_timezone_sync(client, timezone, nullptr, &error) == 0) {
            fail("time zone", error);
        }
        g_object_unref(timezone);
        g_object_unref(zone);
    }
    // The series before their changed occurrences.
    for (int pass = 0; pass < 2; ++pass) {
        for (ICalComponent* event = i_cal_component_get_first_component(calendar, I_CAL_VEVENT_COMPONENT);
             event != nullptr; event = i_cal_component_get_next_component(calendar, I_CAL_VEVENT_COMPONENT)) {
            const bool changesOccurrence =
                i_cal_component_count_properties(event, I_CAL_RECURRENCEID_PROPERTY) > 0;
            // Pass 0 takes the events without a RECURRENCE-ID, pass 1 those with one. An event of
            // the other kind is released here, since `continue` skips the release at the end of
            // the body.
            if (changesOccurrence != (pass == 1)) {
                g_object_unref(event);
                continue;
            }
            // A changed occurrence is a modification of a stored series, limited by
            // E_CAL_OBJ_MOD_THIS to that one occurrence. Creating it as an event of its own would
            // not express that, so its series must already exist.
            const bool written =
                changesOccurrence
                    ? e_cal_client_modify_object_sync(client, event, E_CAL_OBJ_MOD_THIS,
                                                      E_CAL_OPERATION_FLAG_NONE, nullptr, &error) != 0
                    : e_cal_client_create_object_sync(client, event, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                                      nullptr, &error) != 0;
            if (!written) {
                fail("write", error);
            }
            g_object_unref(event);
        }
    }
    // Taken after the last synchronous write has returned, so the time marks the end of the
    // writing, not its start.
    std::printf("%lld\n", millisecondsNow());
    g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
    g_object_unref(calendar);
    return 0;
}

int select(const char* uid, bool selected) {
    ESourceRegistry* registry = connectRegistry();
    ESource* source = sourceNamed(registry, uid);
    auto* calendar =
        static_cast<ESourceCalendar*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
    // This changes only the local copy of the source; e_source_write_sync() below is what submits
    // it to the registry, where other programs can see it.
    e_source_selectable_set_selected(E_SOURCE_SELECTABLE(calendar), selected ? TRUE : FALSE);
    GError* error = nullptr;
    if (e_source_write_sync(source, nullptr, &error) == 0) {
        fail("select", error);
    }
    g_object_unref(source);
    g_object_unref(registry);
    return 0;
}

// Events at working hours around the day: every third one recurs (weekly, or daily for a month), in
// Berlin time, and the rest are single meetings.
int bulk(const char* uid, int count, const char* day) {
    // The day is parsed before connecting, so text without three numbers in this form ends the
    // program before anything is written.
    int year = 0, month = 0, date = 0;
    if (std::sscanf(day, "%d-%d-%d", &year, &month, &date) != 3) {
        fail("bulk: day as yyyy-mm-dd", nullptr);
    }
    ESourceRegistry* registry = connectRegistry();
    ESource* source = sourceNamed(registry, uid);
    ECalClient* client = openCalendar(source);
    GError* error = nullptr;
    // The events below name this zone in their TZID, so the calendar gets its definition before
    // the first batch.
    if (e_cal_client_add_timezone_sync(client, i_cal_timezone_get_builtin_timezone("Europe/Berlin"), nullptr,
                                       &error) == 0) {
        fail("time zone", error);
    }
    GSList* batch = nullptr;
    int inBatch = 0;
    for (int index = 0; index < count; ++index) {
        // The first of January only yields a valid time to start from; the next line replaces the
        // date.
        ICalTime* start = i_cal_time_new_from_day_of_year(1, year);
        i_cal_time_set_date(start, year, month, date);
        i_cal_time_set_is_date(start, FALSE);
        // Starts lie between 8:00 and 17:45. Index 7 gives hour 8 + 7 = 15 and minute 3 * 15 = 45,
        // so 15:45.
        i_cal_time_set_time(start, 8 + index % 10, (index % 4) * 15, 0);
        // Spreads the events from 30 days before the day to 30 days after it: index 0 gives -30,
        // index 60 gives +30, index 61 starts again at -30. The adjustment carries over month and
        // year ends.
        i_cal_time_adjust(start, index % 61 - 30, 0, 0, 0);
        i_cal_time_set_timezone(start, i_cal_timezone_get_builtin_timezone("Europe/Berlin"));
        ICalTime* end = i_cal_time_clone(start);
        i_cal_time_adjust(end, 0, 0, 30, 0);
        gchar* startText = i_cal_time_as_ical_string(start);
        gchar* endText = i_cal_time_as_ical_string(end);
        // The UID depends on the index alone, so a second run on the same calendar produces the
        // same UIDs again.
        std::string text = "BEGIN:VEVENT\r\nUID:bulk-" + std::to_string(index) + "@wendrel.test\r\n" +
                           "SUMMARY:Meeting " + std::to_string(index) + "\r\n" +
                           "DTSTART;TZID=Europe/Berlin:" + startText + "\r\n" +
                           "DTEND;TZID=Europe/Berlin:" + endText + "\r\n" +
                           "LOCATION:https://meet.google.com/abc-defg-hij\r\n";
        if (index % 3 == 0) {
            // Of the multiples of three, the even ones repeat weekly and the odd ones daily: 0 and
            // 6 weekly, 3 and 9 daily.
            text += index % 2 == 0 ? "RRULE:FREQ=WEEKLY;COUNT=52\r\n" : "RRULE:FREQ=DAILY;COUNT=30\r\n";
        }
        text += "END:VEVENT\r\n";
        g_free(startText);
        g_free(endText);
        g_object_unref(start);
        g_object_unref(end);
        batch = g_slist_prepend(batch, i_cal_component_new_from_string(text.c_str()));
        // Writes in batches of 200 to save round trips, and the last one whatever its size: 450
        // events go out as 200, 200 and 50. With a count of 0 the loop never runs and nothing is
        // written.
        if (++inBatch == 200 || index == count - 1) {
            if (e_cal_client_create_objects_sync(client, batch, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr,
                                                 &error) == 0) {
                fail("write", error);
            }
            g_slist_free_full(batch, g_object_unref);
            batch = nullptr;
            inBatch = 0;
        }
    }
    g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
    return 0;
}

} // namespace

// The argument counts include the program name. A wrong command or count returns 2, which sets it
// apart from the 1 of a failed operation.
int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "create" && argc == 3) {
        return create(argv[2]);
    }
    if (command == "add" && argc == 4) {
        return add(argv[2], argv[3]);
    }
    if (command == "select" && argc == 4) {
        return select(argv[2], std::strcmp(argv[3], "yes") == 0);
    }
    if (command == "bulk" && argc == 5) {
        return bulk(argv[2], std::atoi(argv[3]), argv[4]);
    }
    std::fprintf(stderr, "usage: eds_calendar_helper create NAME | add UID FILE | select UID yes|no | "
                         "bulk UID COUNT DAY\n");
    return 2;
}
