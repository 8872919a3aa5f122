#pragma once

class QQmlEngine;

// Makes the Wendrel.Ui module (Theme, Symbol, GlassButton, PanelMotion, ...) importable in `engine`.
// Every engine that shows the program's views is set up with this first.
void setUpQmlEngine(QQmlEngine& engine);
