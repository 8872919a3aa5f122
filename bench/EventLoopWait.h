#pragma once

#include <functional>

// Waiting in a benchmark while the event loop runs. Unlike QTest::qWaitFor, these never sleep between
// rounds: the web engine does its browser-side work on this thread.
namespace EventLoopWait {

// Runs the event loop until the condition holds or the time is up; returns the condition.
bool until(const std::function<bool()>& condition, int milliseconds);
// Runs the event loop for the given time.
void runFor(int milliseconds);

} // namespace EventLoopWait
