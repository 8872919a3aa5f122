#pragma once

#include "customeffects/CustomEffectsModel.h"
#include "ui/ViewSnapshot.h"

// Pictures of the custom effects window for `wendrel snapshot editor`, 860 by 600 points.
namespace EditorSnapshot {

// For the demo: a preview that fails on the misspelt field stageDemo() puts in, as the runtime reports it.
CustomEffectsModel::Preview failingPreview();
// The hazard tape example open with an unsaved edit that its last preview failed on. The model's
// preview is failingPreview() and its store holds the examples.
void stageDemo(CustomEffectsModel& model);

ViewSnapshot::Result render(CustomEffectsModel& model, bool dark, double scale);

} // namespace EditorSnapshot
