import QtQuick
import Wendrel.Ui

// A small capital label on a meeting card ("NEXT", "IN PERSON"): bold 9-point text, spaced out, in the
// tag's colour, without a background.
PlainText {
    font.family: Theme.body.family
    font.pixelSize: 9
    font.bold: true
    font.letterSpacing: 0.6
}
