#pragma once

#include <chrono>

// Whether some program records from the default microphone, asked of the PulseAudio server (or
// PipeWire's PulseAudio service): a recording stream that is not paused is attached to the default
// source. A missing server, a failed query or no answer within the timeout counts as not in use.
namespace PulseMicrophone {

bool isInUse(std::chrono::milliseconds timeout = std::chrono::milliseconds(800));

} // namespace PulseMicrophone
