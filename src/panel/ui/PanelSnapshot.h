#pragma once

#include "ui/ViewSnapshot.h"

class Clock;
class PanelModel;

// Pictures of the panel's content for `wendrel snapshot panel`.
namespace PanelSnapshot {

// The content over `model` at the clock's time, 340 points wide and as high as the content, times `scale`.
ViewSnapshot::Result render(PanelModel& model, const Clock& clock, bool dark, double scale);

} // namespace PanelSnapshot
