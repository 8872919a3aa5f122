#pragma once

#include <QString>

// The example effects installed into the effects folder on first launch. Each is a complete script that
// starts with a "// Wendrel effect: " line.
namespace EffectExamples {

// "Hazard tape (script)", mode "2d": the built-in hazard tape redrawn as a script.
QString hazardTape();
// "3D siren", mode "three": a rotating siren at the top of the screen with two sweeping light beams.
QString siren3D();

// The instructions that let an AI assistant write an effect: what the script must call, what it gets
// each frame, the rules of a good effect, and the hazard tape as the worked example at the end.
QString aiPrompt();

} // namespace EffectExamples
