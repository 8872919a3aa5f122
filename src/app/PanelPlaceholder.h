#pragma once

#include <QUrl>
#include <QVariantMap>
#include <memory>

class PopoverModel;
class QQmlEngine;
class QQuickItem;
struct PanelCallbacks;

// The panel's content until its full view lands: the alert's level and meeting with a join button, the
// upcoming meetings and a quit button, drawn from the panel model and following it.
namespace PanelPlaceholder {

QUrl source();

// The view's properties for the model's present state (times in local time).
QVariantMap properties(const PopoverModel& model);

// The view, made in `engine` (set up with setUpQmlEngine), kept in step with `model`; its buttons call
// `callbacks`, and a change of its height asks for a resize. Null, with a warning, if the view cannot be
// made.
std::unique_ptr<QQuickItem> create(QQmlEngine& engine, PopoverModel& model, const PanelCallbacks& callbacks);

} // namespace PanelPlaceholder
