/*
 * Asks the sound server three questions in turn over one connection: the name of the default
 * source, the index of that source, and the streams recording from it. Each answer feeds the next
 * question through a shared Query, whose callbacks run only while its loop is being driven on the
 * calling thread. One deadline covers connecting and all three questions, and a step that fails
 * ends the query with false.
 */
#include "platform/linux/PulseMicrophone.h"

#include <cstring>
#include <memory>
#include <pulse/pulseaudio.h>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The state of one query, shared with libpulse's callbacks.
struct Query {
    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    bool failed = false;
    bool done = false;
    std::string defaultSource;
    std::uint32_t sourceIndex = PA_INVALID_INDEX;
    bool inUse = false;

    // The context works through the loop's API, so it is disconnected and released before the loop
    // is freed. The null checks cover a query that ended before either was created.
    ~Query() {
        if (context != nullptr) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop != nullptr) {
            pa_mainloop_free(loop);
        }
    }

    // Runs the loop until `finished` holds, the query fails or the deadline passes.
    template <typename Predicate> bool runUntil(Predicate finished, Clock::time_point deadline) {
        while (!finished() && !failed) {
            // Worked out anew on each turn, because a turn ends after any event, not just the
            // awaited one. The loop takes microseconds: with 800 ms left it may sleep for up to
            // 800000.
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            if (pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0 || pa_mainloop_poll(loop) < 0 ||
                pa_mainloop_dispatch(loop) < 0) {
                return false;
            }
        }
        // A callback or the predicate itself may have set `failed` during the last turn, so
        // leaving the loop is not yet success.
        return !failed;
    }
};

void onServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    auto* query = static_cast<Query*>(userdata);
    if (info == nullptr || info->default_source_name == nullptr) {
        query->failed = true;
        return;
    }
    query->defaultSource = info->default_source_name;
    query->done = true;
}

// Called once per entry with `eol` at 0, then once more with a positive `eol` and no entry; a
// negative `eol` reports an error, such as an unknown source name.
void onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto* query = static_cast<Query*>(userdata);
    if (eol < 0) {
        query->failed = true;
    } else if (eol > 0) {
        query->done = true;
    } else if (info != nullptr) {
        query->sourceIndex = info->index;
    }
}

void onSourceOutput(pa_context*, const pa_source_output_info* info, int eol, void* userdata) {
    auto* query = static_cast<Query*>(userdata);
    if (eol < 0) {
        query->failed = true;
    } else if (eol > 0) {
        query->done = true;
    } else if (info != nullptr && info->source == query->sourceIndex && info->corked == 0) {
        // Level meters (peak detection, as volume controls use) do not record anything.
        const bool levelMeter =
            info->resample_method != nullptr && std::strcmp(info->resample_method, "peaks") == 0;
        if (!levelMeter) {
            // The list is still read to its end, since `done` is what finishes the operation.
            query->inUse = true;
        }
    }
}

// Starts an operation and waits for its callbacks to report the end.
template <typename Start> bool runOperation(Query& query, Start start, Clock::time_point deadline) {
    // The flag is shared by all operations; left over from the previous one, it would end this
    // wait before any answer came.
    query.done = false;
    pa_operation* operation = start();
    if (operation == nullptr) {
        return false;
    }
    const bool finished = query.runUntil([&] { return query.done; }, deadline);
    if (!finished) {
        // After a timeout the callback could still be due; cancelling keeps it from writing to the
        // query later.
        pa_operation_cancel(operation);
    }
    pa_operation_unref(operation);
    return finished;
}

} // namespace

namespace PulseMicrophone {

bool isInUse(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    Query query;
    query.loop = pa_mainloop_new();
    if (query.loop == nullptr) {
        return false;
    }
    query.context = pa_context_new(pa_mainloop_get_api(query.loop), "Wendrel");
    // With this flag the check does not start a sound server when none is running.
    if (query.context == nullptr ||
        pa_context_connect(query.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return false;
    }
    const bool ready = query.runUntil(
        [&] {
            const pa_context_state_t state = pa_context_get_state(query.context);
            // A refused or ended connection never becomes ready; marking it as failed ends the
            // wait at once instead of at the deadline.
            if (!PA_CONTEXT_IS_GOOD(state)) {
                query.failed = true;
            }
            return state == PA_CONTEXT_READY;
        },
        deadline);
    if (!ready) {
        return false;
    }
    if (!runOperation(
            query, [&] { return pa_context_get_server_info(query.context, onServerInfo, &query); },
            deadline)) {
        return false;
    }
    if (!runOperation(
            query,
            [&] {
                return pa_context_get_source_info_by_name(query.context, query.defaultSource.c_str(),
                                                          onSourceInfo, &query);
            },
            deadline) ||
        query.sourceIndex == PA_INVALID_INDEX) {
        return false;
    }
    if (!runOperation(
            query,
            [&] { return pa_context_get_source_output_info_list(query.context, onSourceOutput, &query); },
            deadline)) {
        return false;
    }
    return query.inUse;
}

} // namespace PulseMicrophone
