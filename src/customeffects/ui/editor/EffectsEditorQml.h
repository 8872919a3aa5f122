#pragma once

#include <QUrl>

class QQmlEngine;

// The custom effects window's QML module, Wendrel.Effects.
namespace EffectsEditorQml {

// Makes Wendrel.Effects and Wendrel.Ui importable in `engine`.
void setUp(QQmlEngine& engine);

// The window's content: CustomEffectsView, whose required property `editor` is a CustomEffectsModel.
QUrl viewSource();

} // namespace EffectsEditorQml
