import QtQuick
import Wendrel.Ui

// The large main button of a step: at least 200 points wide, prominent when it is the default action.
GlassButton {
    font: Theme.body
    topPadding: 8
    bottomPadding: 8
    leftPadding: 20
    rightPadding: 20
    implicitWidth: Math.max(200, implicitContentWidth + leftPadding + rightPadding)
}
