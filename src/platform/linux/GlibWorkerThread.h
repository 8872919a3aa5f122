#pragma once

#include <functional>
#include <mutex>
#include <thread>

struct _GMainContext;
struct _GMainLoop;

// A thread that runs a GLib main loop over a main context of its own, made the thread-default context, so
// that GLib objects created on it (D-Bus proxies, their signals, the answers of asynchronous calls) are
// dispatched here and never on the program's main thread, whichever event dispatcher Qt uses there.
class GlibWorkerThread {
public:
    GlibWorkerThread();
    // Stops the loop and waits for the thread.
    ~GlibWorkerThread();
    GlibWorkerThread(const GlibWorkerThread&) = delete;
    GlibWorkerThread& operator=(const GlibWorkerThread&) = delete;

    // Runs `work` on the thread, in the order posted. Work posted after stop() is dropped.
    void post(std::function<void()> work);
    // Runs `finalWork` on the thread, ends its loop and waits for it. Later calls do nothing.
    void stop(std::function<void()> finalWork = {});
    // The thread's own main context; only for sources attached from the thread itself.
    _GMainContext* context() const { return context_; }

private:
    void run();

    _GMainContext* context_;
    _GMainLoop* loop_;
    std::mutex mutex_;
    bool stopped_ = false;
    std::thread thread_;
};
