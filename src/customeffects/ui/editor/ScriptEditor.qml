import QtQuick
import QtQuick.Controls.Basic as Controls
import Wendrel.Effects
import Wendrel.Ui

// The script editor: monospaced text with line numbers, JavaScript colours that follow the scheme,
// undo and redo, Tab indenting, and the line a script error names marked in the margin. Follows
// `editor.draft` and writes every edit back to it.
Rectangle {
    id: root

    required property QtObject editor
    readonly property alias textArea: edit
    readonly property int padding: 8
    // Where the line a script error names lies in the text, if it has one.
    readonly property int errorStart: editor.errorLine > 0 ? (edit.text, editing.lineStart(editor.errorLine))
                                                            : -1
    readonly property rect errorLine: errorStart >= 0 ? edit.positionToRectangle(errorStart) : Qt.rect(0, 0, 0, 0)

    radius: 10
    color: Theme.textBackground
    border.width: 1
    border.color: Theme.quaternaryLabel
    clip: true

    ScriptEditing {
        id: editing

        document: edit.textDocument
        dark: Theme.dark
    }

    // Brings the line a script error names into view.
    function showErrorLine() {
        if (errorStart < 0)
            return;
        // Asked for here rather than read from errorLine, which may not have followed errorStart yet.
        const line = edit.positionToRectangle(errorStart);
        flick.ensureVisible(Qt.rect(0, line.y - 3 * line.height, 1, 7 * line.height));
    }

    onErrorStartChanged: showErrorLine()

    Connections {
        target: root.editor

        // A paste or another change from outside: one step the user can undo.
        function onDraftChanged() {
            if (edit.text !== root.editor.draft)
                editing.replaceText(root.editor.draft);
        }
        // Another script: the old one's undo history no longer applies.
        function onOpened() {
            editing.forgetUndo();
        }
    }

    // Line numbers, scrolled with the text.
    Item {
        id: gutter

        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 1
        anchors.bottomMargin: 1
        width: numbers.implicitWidth + 22
        clip: true

        Rectangle {
            visible: root.errorStart >= 0
            x: 0
            width: gutter.width
            y: root.errorLine.y - flick.contentY
            height: root.errorLine.height
            color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.22)

            Symbol {
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                name: "exclamationmark.triangle.fill"
                pointSize: 9
                color: Theme.red
            }
        }
        // Laid out like the text itself, so that every number stands beside its line.
        TextEdit {
            id: numbers

            anchors.right: parent.right
            anchors.rightMargin: 6
            y: -flick.contentY
            topPadding: root.padding
            readOnly: true
            activeFocusOnPress: false
            textFormat: TextEdit.PlainText
            text: editing.lineNumbers(Math.max(1, edit.lineCount))
            horizontalAlignment: TextEdit.AlignRight
            font: edit.font
            color: Theme.tertiaryLabel
            Accessible.ignored: true
        }
    }
    Rectangle {
        id: gutterEdge

        anchors.left: gutter.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: Theme.separator
    }

    Flickable {
        id: flick

        function ensureVisible(r) {
            if (contentX >= r.x)
                contentX = r.x;
            else if (contentX + width <= r.x + r.width)
                contentX = r.x + r.width - width;
            if (contentY >= r.y)
                contentY = r.y;
            else if (contentY + height <= r.y + r.height)
                contentY = r.y + r.height - height;
        }

        anchors.left: gutterEdge.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 1
        contentWidth: edit.width
        contentHeight: edit.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Controls.ScrollBar.vertical: Controls.ScrollBar {}
        Controls.ScrollBar.horizontal: Controls.ScrollBar {}

        // The error line across the text too.
        Rectangle {
            visible: root.errorStart >= 0
            x: 0
            y: root.errorLine.y
            width: edit.width
            height: root.errorLine.height
            color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.12)
        }

        TextEdit {
            id: edit

            width: Math.max(flick.width, implicitWidth)
            height: Math.max(flick.height, implicitHeight)
            padding: root.padding
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.NoWrap
            selectByMouse: true
            persistentSelection: true
            focus: true
            font.family: "monospace"
            font.pixelSize: 12
            color: Theme.label
            selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
            selectedTextColor: Theme.label
            Accessible.name: "Script"

            // The text area tells of changes while it is being made; only the user's count.
            property bool loaded: false

            Component.onCompleted: {
                text = root.editor.draft;
                loaded = true;
                root.showErrorLine();
            }

            onTextChanged: {
                if (loaded && text !== root.editor.draft)
                    root.editor.draft = text;
            }
            onCursorRectangleChanged: flick.ensureVisible(cursorRectangle)
            Keys.onTabPressed: event => {
                editing.indent(selectionStart, selectionEnd);
                event.accepted = true;
            }
            Keys.onBacktabPressed: event => {
                editing.unindent(selectionStart, selectionEnd);
                event.accepted = true;
            }
            Keys.onReturnPressed: event => {
                editing.newLine(selectionStart, selectionEnd);
                event.accepted = true;
            }
            Keys.onEnterPressed: event => {
                editing.newLine(selectionStart, selectionEnd);
                event.accepted = true;
            }
        }
    }
}
