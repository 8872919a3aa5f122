#include "app/simulation/ColorNames.h"

#include "common/Colors.h"

namespace ColorNames {

QString nameOf(const QColor& color) {
    for (const SystemColors::NamedSystemColor& entry : SystemColors::namedColors) {
        if (entry.color().rgba() == color.rgba()) {
            return QString::fromLatin1(entry.name);
        }
    }
    return color.name(QColor::HexRgb);
}

} // namespace ColorNames
