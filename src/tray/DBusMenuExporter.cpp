#include "tray/DBusMenuExporter.h"

#include <QDBusError>
#include <QGuiApplication>
#include <QTimer>

DBusMenuExporter::DBusMenuExporter(QList<TrayMenu::Entry> entries, QObject* parent)
    : QObject(parent)
    , entries_(std::move(entries)) {
    registerDBusMenuTypes();
}

QString DBusMenuExporter::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                 : QStringLiteral("ltr");
}

QVariantMap DBusMenuExporter::properties(int id, const QStringList& names) const {
    QVariantMap all;
    if (id == 0) {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else {
        const TrayMenu::Entry& entry = entries_.at(id - 1);
        if (entry.isSeparator()) {
            all.insert(QStringLiteral("type"), QStringLiteral("separator"));
        } else {
            all.insert(QStringLiteral("label"), entry.text);
        }
        all.insert(QStringLiteral("enabled"), true);
        all.insert(QStringLiteral("visible"), true);
    }
    if (names.isEmpty()) {
        return all;
    }
    QVariantMap asked;
    for (const QString& name : names) {
        if (all.contains(name)) {
            asked.insert(name, all.value(name));
        }
    }
    return asked;
}

void DBusMenuExporter::refuseUnknown(int id) {
    if (calledFromDBus()) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item with id %1").arg(id));
    }
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                 DBusMenuLayoutItem& layout) {
    if (!exists(parentId)) {
        refuseUnknown(parentId);
        return layoutRevision;
    }
    layout =
        DBusMenuLayoutItem{.id = parentId, .properties = properties(parentId, propertyNames), .children = {}};
    // Only the root has children; a depth of 0 asks for the item alone, -1 for everything.
    if (parentId == 0 && recursionDepth != 0) {
        for (int id = 1; id <= entries_.size(); ++id) {
            layout.children << DBusMenuLayoutItem{
                .id = id, .properties = properties(id, propertyNames), .children = {}};
        }
    }
    return layoutRevision;
}

QList<DBusMenuItemProperties> DBusMenuExporter::GetGroupProperties(const QList<int>& ids,
                                                                   const QStringList& propertyNames) {
    QList<DBusMenuItemProperties> result;
    for (int id : ids) {
        if (exists(id)) {
            result << DBusMenuItemProperties{.id = id, .properties = properties(id, propertyNames)};
        }
    }
    return result;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString& name) {
    if (!exists(id)) {
        refuseUnknown(id);
        return QDBusVariant(QString());
    }
    const QVariantMap found = properties(id, {name});
    if (found.isEmpty()) {
        if (calledFromDBus()) {
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("Menu item %1 has no property %2").arg(id).arg(name));
        }
        return QDBusVariant(QString());
    }
    return QDBusVariant(found.first());
}

bool DBusMenuExporter::handle(int id, const QString& eventId) {
    if (!exists(id)) {
        return false;
    }
    if (id > 0 && eventId == QLatin1String("clicked")) {
        // After the reply: an action may open a window or end the program.
        QTimer::singleShot(0, this, [action = entries_.at(id - 1).action] {
            if (action) {
                action();
            }
        });
    }
    return true;
}

void DBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    if (!handle(id, eventId)) {
        refuseUnknown(id);
    }
}

QList<int> DBusMenuExporter::EventGroup(const QList<DBusMenuEvent>& events) {
    QList<int> idErrors;
    for (const DBusMenuEvent& event : events) {
        if (!handle(event.id, event.eventId)) {
            idErrors << event.id;
        }
    }
    if (!events.isEmpty() && idErrors.size() == events.size() && calledFromDBus()) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item of these events exists"));
    }
    return idErrors;
}

bool DBusMenuExporter::AboutToShow(int id) {
    if (!exists(id)) {
        refuseUnknown(id);
    }
    // The entries never change on their own: the host's copy is up to date.
    return false;
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    idErrors.clear();
    for (int id : ids) {
        if (!exists(id)) {
            idErrors << id;
        }
    }
    return {};
}
