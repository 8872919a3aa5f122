import QtQuick
import Wendrel.Ui

// A named symbol ("video.fill", "chevron.right", ...) in the theme's label colour unless told otherwise,
// sized in points like text.
SymbolImage {
    color: Theme.label
}
