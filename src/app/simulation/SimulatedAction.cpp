#include "app/simulation/SimulatedAction.h"

#include "app/simulation/ScriptEntries.h"

namespace {

struct KindName {
    const char* name;
    SimulatedAction::Kind kind;
};

constexpr KindName kindNames[] = {
    {"snooze", SimulatedAction::Kind::snooze},
    {"join", SimulatedAction::Kind::join},
    {"joinedInPerson", SimulatedAction::Kind::joinedInPerson},
    {"notJoining", SimulatedAction::Kind::notJoining},
    {"wake", SimulatedAction::Kind::wake},
    {"togglePanel", SimulatedAction::Kind::togglePanel},
    {"showReport", SimulatedAction::Kind::showReport},
    {"dismissReport", SimulatedAction::Kind::dismissReport},
    {"preview", SimulatedAction::Kind::preview},
};

std::optional<SimulatedAction::Kind> kindNamed(const QString& name) {
    for (const KindName& entry : kindNames) {
        if (name == QLatin1String(entry.name)) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

} // namespace

std::variant<QList<SimulatedAction>, QString> SimulatedAction::parse(const QJsonDocument& document) {
    QList<SimulatedAction> actions;
    const auto failure =
        ScriptEntries::forEach(document, maximumEntries, [&](const ScriptEntries::Reader& entry) {
            SimulatedAction action;
            action.at = entry.instant(QStringLiteral("at"));
            const QString name = entry.text(QStringLiteral("action"));
            const std::optional<Kind> namedKind = kindNamed(name);
            if (!namedKind) {
                entry.fail(QStringLiteral("unknown action '%1'").arg(name));
                return;
            }
            action.kind = *namedKind;
            action.meeting = entry.optionalText(QStringLiteral("meeting"));
            switch (action.kind) {
            case Kind::snooze:
                action.until = entry.instant(QStringLiteral("until"));
                break;
            case Kind::showReport: {
                const QString periodName = entry.text(QStringLiteral("period"));
                action.period = reportPeriodFromName(periodName.left(1).toUpper() + periodName.mid(1));
                if (!action.period) {
                    entry.fail(QStringLiteral("\"period\" must be day or week"));
                }
                action.containing = entry.optionalInstant(QStringLiteral("containing"));
                break;
            }
            case Kind::preview:
                action.effect = entry.text(QStringLiteral("effect"));
                break;
            default:
                break;
            }
            actions.append(action);
        });
    if (failure) {
        return *failure;
    }
    return actions;
}
