#pragma once

#include <QUrl>

// The custom effects window's QML module, Wendrel.Effects.
namespace EffectsEditorQml {

// The window's content: CustomEffectsView, whose required property `editor` is a CustomEffectsModel.
QUrl viewSource();

} // namespace EffectsEditorQml
