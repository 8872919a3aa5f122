#pragma once

#include "tray/DBusMenuTypes.h"
#include "tray/TrayMenu.h"

#include <QDBusContext>
#include <QObject>

// A flat menu exported as com.canonical.dbusmenu, the menu of a StatusNotifierItem: the root (id 0) and
// one item per entry (ids 1, 2, …), separators included. A "clicked" event runs the entry's action.
class DBusMenuExporter final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    static constexpr uint protocolVersion = 3;

    explicit DBusMenuExporter(QList<TrayMenu::Entry> entries, QObject* parent = nullptr);

    uint version() const { return protocolVersion; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   DBusMenuLayoutItem& layout);
    QList<DBusMenuItemProperties> GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QList<DBusMenuEvent>& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    void ItemsPropertiesUpdated(const QList<DBusMenuItemProperties>& updatedProps,
                                const QList<DBusMenuItemPropertyNames>& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    bool exists(int id) const { return id >= 0 && id <= entries_.size(); }
    QVariantMap properties(int id, const QStringList& names) const;
    // Runs the entry's action for a "clicked" event; false for an unknown id.
    bool handle(int id, const QString& eventId);
    void refuseUnknown(int id);

    QList<TrayMenu::Entry> entries_;
    // The entries never change, so neither does the layout.
    static constexpr uint layoutRevision = 1;
};
