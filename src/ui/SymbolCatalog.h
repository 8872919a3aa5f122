#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The program's symbol names ("video.fill", "chevron.right", ...) and the icons of the Phosphor set that
// stand for them. A name ending in ".fill" is drawn from the set's fill weight, any other name from its
// regular weight.
class SymbolCatalog {
public:
    // The resource of the icon for `name`, or nothing for a name without an icon.
    static std::optional<QString> resourcePath(QStringView name);
    // Every name that has an icon, in table order.
    static QStringList names();
    // The symbol drawn in place of a name without an icon, so that the mistake shows.
    static QString fallbackName();
};
