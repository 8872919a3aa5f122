import QtQuick
import Wendrel.Ui

// The soft vertical gradient of one colour, a little lighter at the top:
// `Rectangle { gradient: SoftGradient { color: Theme.orange } }`.
Gradient {
    id: gradient

    property color color

    GradientStop {
        position: 0
        color: Theme.softGradientTop(gradient.color)
    }
    GradientStop {
        position: 1
        color: Theme.softGradientBottom(gradient.color)
    }
}
