#pragma once

class QQmlEngine;

// Makes the program's QML modules (Wendrel.Ui, Wendrel.Panel, Wendrel.Punctuality, Wendrel.Onboarding,
// Wendrel.Effects) importable in `engine`. Every engine that shows the program's views is set up with
// this first; the modules themselves are registered when the program starts (wendrel_qml_modules).
void setUpQmlEngine(QQmlEngine& engine);
