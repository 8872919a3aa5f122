#pragma once

#include <QString>

// The example effects installed into the effects folder on first launch. Each is a complete script that
// starts with a "// Wendrel effect: " line.
namespace EffectExamples {

// "Hazard tape (script)", mode "2d": the built-in hazard tape redrawn as a script.
QString hazardTape();
// "3D siren", mode "three": a rotating siren at the top of the screen with two sweeping light beams.
QString siren3D();

} // namespace EffectExamples
