#pragma once

#include "panel/PanelContent.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// PanelContent's kinds and what the idle view shows for the meetings, as the panel's views compare them:
// `panel.content === PanelContent.Alert`, `panel.meetingsShown === PanelContent.NoAccess`. QML reaches
// only enumerators that start with a capital.
namespace QmlPanelContent {
Q_NAMESPACE
QML_NAMED_ELEMENT(PanelContent)

enum class Kind { Alert, Report, Idle };
Q_ENUM_NS(Kind)
enum class Meetings { NoAccess, None, List };
Q_ENUM_NS(Meetings)

constexpr Kind of(PanelContent::Kind kind) {
    switch (kind) {
    case PanelContent::Kind::alert:
        return Kind::Alert;
    case PanelContent::Kind::report:
        return Kind::Report;
    case PanelContent::Kind::idle:
        return Kind::Idle;
    }
    return Kind::Idle;
}

constexpr Meetings of(PanelContent::Meetings meetings) {
    switch (meetings) {
    case PanelContent::Meetings::noAccess:
        return Meetings::NoAccess;
    case PanelContent::Meetings::none:
        return Meetings::None;
    case PanelContent::Meetings::list:
        return Meetings::List;
    }
    return Meetings::None;
}

} // namespace QmlPanelContent
