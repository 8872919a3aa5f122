import QtQuick
import QtQuick.Layouts
import Wendrel.Effects
import Wendrel.Ui

// The custom effects window's content: the sidebar with the prompt and the effects, and the editor of
// the effect being made, with its actions and messages. Every action is a call on `editor`, a
// CustomEffectsModel.
Rectangle {
    id: view

    required property QtObject editor
    readonly property alias scriptEditor: script

    implicitWidth: 860
    implicitHeight: 600
    color: Theme.windowBackground

    Shortcut {
        sequences: [StandardKey.Save]
        onActivated: view.editor.save()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        EffectsSidebar {
            Layout.preferredWidth: 220
            Layout.fillHeight: true
            editor: view.editor
        }
        Rectangle {
            Layout.fillHeight: true
            implicitWidth: 1
            color: Theme.separator
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 14
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                PlainText {
                    Layout.fillWidth: true
                    text: view.editor.title + (view.editor.modified ? " •" : "")
                    elide: Text.ElideRight
                    font.family: Theme.title3.family
                    font.pixelSize: Theme.title3.pixelSize
                    font.bold: true
                    color: Theme.label
                    Accessible.role: Accessible.Heading
                }
                GlassButton {
                    text: "Paste"
                    symbol: "doc.on.clipboard"
                    onClicked: view.editor.pasteFromClipboard()
                }
                GlassButton {
                    text: "Preview"
                    symbol: "play.fill"
                    onClicked: view.editor.runPreview()
                }
                GlassButton {
                    text: "Save"
                    prominent: true
                    onClicked: view.editor.save()
                }
            }
            ScriptEditor {
                id: script

                Layout.fillWidth: true
                Layout.fillHeight: true
                editor: view.editor
            }
            RowLayout {
                readonly property bool failed: view.editor.error !== ""

                Layout.fillWidth: true
                visible: failed || view.editor.status !== ""
                spacing: 6

                Symbol {
                    Layout.alignment: Qt.AlignTop
                    name: parent.failed ? "exclamationmark.triangle.fill" : "info.circle"
                    pointSize: Theme.callout.pixelSize
                    color: parent.failed ? Theme.red : Theme.secondaryLabel
                }
                PlainText {
                    Layout.fillWidth: true
                    text: parent.failed ? view.editor.error : view.editor.status
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    font: Theme.callout
                    color: parent.failed ? Theme.red : Theme.secondaryLabel
                    textFormat: Text.PlainText
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                PlainText {
                    Layout.fillWidth: true
                    text: "Effects run sandboxed: no network or file access. If one fails during a real alert, Wendrel switches to Edge glow."
                    wrapMode: Text.Wrap
                    font: Theme.caption
                    color: Theme.tertiaryLabel
                }
                PlainButton {
                    visible: view.editor.hasSelection
                    text: "Delete"
                    labelColor: Theme.red
                    onClicked: view.editor.deleteSelected()
                }
            }
        }
    }
}
