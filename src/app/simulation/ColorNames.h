#pragma once

#include <QColor>
#include <QString>

namespace ColorNames {

// The system colour's name ("orange", "red", …), or #RRGGBB for any other colour.
QString nameOf(const QColor& color);

} // namespace ColorNames
