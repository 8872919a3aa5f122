/*
 * Runs posted functions one after another on a thread with its own GLib main loop. post() wraps
 * each in a heap copy that GLib deletes through deletePosted(); stop() queues the last one, which
 * quits the loop, and then joins the thread. The mutex orders both, so nothing is queued after the
 * final work.
 */
#include "platform/linux/GlibWorkerThread.h"

#include <glib.h>
#include <memory>

namespace {

gboolean runPosted(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void deletePosted(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

} // namespace

GlibWorkerThread::GlibWorkerThread()
    : context_(g_main_context_new())
    , loop_(g_main_loop_new(context_, FALSE))
    , thread_([this] { run(); }) {}

GlibWorkerThread::~GlibWorkerThread() {
    stop();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

void GlibWorkerThread::run() {
    g_main_context_push_thread_default(context_);
    g_main_loop_run(loop_);
    // Sources still attached (answers of cancelled calls) get their last chance to free what they hold.
    while (g_main_context_pending(context_)) {
        g_main_context_iteration(context_, FALSE);
    }
    g_main_context_pop_thread_default(context_);
}

void GlibWorkerThread::post(std::function<void()> work) {
    const std::lock_guard lock(mutex_);
    if (stopped_) {
        return;
    }
    g_main_context_invoke_full(context_, G_PRIORITY_DEFAULT, runPosted,
                               new std::function<void()>(std::move(work)), deletePosted);
}

void GlibWorkerThread::stop(std::function<void()> finalWork) {
    {
        const std::lock_guard lock(mutex_);
        if (stopped_) {
            return;
        }
        stopped_ = true;
        // The lower priority lets work posted earlier at default priority run before the final
        // work and the quit.
        g_main_context_invoke_full(context_, G_PRIORITY_LOW, runPosted,
                                   new std::function<void()>([this, finalWork = std::move(finalWork)] {
                                       if (finalWork) {
                                           finalWork();
                                       }
                                       g_main_loop_quit(loop_);
                                   }),
                                   deletePosted);
    }
    // The lock is released by now: work still running may call post(), which would wait for the
    // mutex while this waits for the thread.
    if (thread_.joinable()) {
        thread_.join();
    }
}
