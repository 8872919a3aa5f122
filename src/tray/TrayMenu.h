#pragma once

#include <QList>
#include <QString>
#include <functional>

class QMenu;

// The tray icon's context menu: Open, Settings and Quit, the same in the desktop's tray and in the menu
// the StatusNotifierItem exports.
struct TrayMenu {
    // An entry; one without text is a separator.
    struct Entry {
        QString text;
        std::function<void()> action;

        bool isSeparator() const { return text.isEmpty(); }
    };

    static QList<Entry> entries(std::function<void()> open, std::function<void()> settings,
                                std::function<void()> quit);
    // Adds `entries` to `menu`, each running its action when triggered.
    static void populate(QMenu& menu, const QList<Entry>& entries);
};
