#include "tray/TrayMenu.h"

#include <QCoreApplication>
#include <QMenu>

QList<TrayMenu::Entry> TrayMenu::entries(std::function<void()> open, std::function<void()> settings,
                                         std::function<void()> quit) {
    return {
        {QCoreApplication::translate("SystemTrayIcon", "Open Wendrel"), std::move(open)},
        {QCoreApplication::translate("SystemTrayIcon", "Settings…"), std::move(settings)},
        {QString(), {}},
        {QCoreApplication::translate("SystemTrayIcon", "Quit Wendrel"), std::move(quit)},
    };
}

void TrayMenu::populate(QMenu& menu, const QList<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (entry.isSeparator()) {
            menu.addSeparator();
            continue;
        }
        QObject::connect(menu.addAction(entry.text), &QAction::triggered, &menu, [action = entry.action] {
            if (action) {
                action();
            }
        });
    }
}
