import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import Wendrel.Ui

// The window's left column: how to get an effect, the effects in the folder, and New and the folder.
Item {
    id: sidebar

    required property QtObject editor

    implicitWidth: 220

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        RowLayout {
            spacing: 6

            Symbol {
                name: "wand.and.stars"
                pointSize: Theme.headline.pixelSize
            }
            PlainText {
                text: "Make your own"
                font: Theme.headline
                color: Theme.label
            }
        }
        PlainText {
            Layout.fillWidth: true
            text: "Ask your AI assistant to invent an effect, then paste its code here."
            wrapMode: Text.Wrap
            font: Theme.subheadline
            color: Theme.secondaryLabel
        }
        GlassButton {
            Layout.fillWidth: true
            text: "Copy AI prompt"
            symbol: "doc.on.clipboard"
            prominent: true
            tint: Theme.orange
            onClicked: sidebar.editor.copyPrompt()
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }
        ListView {
            id: list

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 2
            model: sidebar.editor.effectRows
            boundsBehavior: Flickable.StopAtBounds
            Controls.ScrollBar.vertical: Controls.ScrollBar {}

            delegate: Rectangle {
                id: row

                required property var modelData
                readonly property bool selected: modelData.id === sidebar.editor.selectedId

                width: ListView.view.width
                implicitHeight: rowText.implicitHeight + 10
                radius: 6
                color: selected ? Theme.accent : rowMouse.containsMouse ? Theme.quaternaryFill : "transparent"

                Accessible.role: Accessible.ListItem
                Accessible.name: modelData.name
                Accessible.selected: selected

                Column {
                    id: rowText

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 1

                    PlainText {
                        width: parent.width
                        text: row.modelData.name
                        elide: Text.ElideRight
                        font: Theme.body
                        color: row.selected ? "white" : Theme.label
                    }
                    PlainText {
                        width: parent.width
                        text: row.modelData.summary
                        elide: Text.ElideRight
                        font: Theme.caption
                        color: row.selected ? Qt.rgba(1, 1, 1, 0.8) : Theme.secondaryLabel
                    }
                }
                MouseArea {
                    id: rowMouse

                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: sidebar.editor.selectEffect(row.modelData.id)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true

            PlainButton {
                text: "New"
                symbol: "plus"
                onClicked: sidebar.editor.newEffect()
            }
            Item {
                Layout.fillWidth: true
            }
            PlainButton {
                id: folderButton

                symbol: "folder"
                Accessible.name: "Show the effects folder"
                Controls.ToolTip.visible: hovered
                Controls.ToolTip.delay: 600
                Controls.ToolTip.text: "Show the effects folder (you can also drop .js files there)"
                onClicked: sidebar.editor.revealFolder()
            }
        }
    }
}
