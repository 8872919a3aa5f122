import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui

// The Day/Week switch: one segment per period, the chosen one raised.
Rectangle {
    id: picker

    // "Day" or "Week".
    property string period
    signal chosen(string period)

    implicitHeight: 24
    radius: 7
    color: Theme.tertiaryFill

    Row {
        anchors.fill: parent
        anchors.margins: 2

        Repeater {
            model: ["Day", "Week"]

            T.AbstractButton {
                id: segment

                required property string modelData

                objectName: "segment" + modelData
                width: (picker.width - 4) / 2
                height: picker.height - 4
                checked: picker.period === modelData
                hoverEnabled: true
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                onClicked: {
                    if (!checked)
                        picker.chosen(modelData);
                }

                background: Rectangle {
                    radius: 5
                    visible: segment.checked
                    color: Theme.dark ? Qt.rgba(1, 1, 1, 0.22) : "white"
                    border.width: Theme.dark ? 0 : 0.5
                    border.color: Qt.rgba(0, 0, 0, 0.08)
                }
                contentItem: PlainText {
                    text: segment.modelData
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.label
                    font: Theme.callout
                }
            }
        }
    }
}
