import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui
import Wendrel.Panel

// The panel's content, 340 points wide with 14 points of padding and as high as what it shows: the alert
// while there is one, else the punctuality report when there is one (coming in from the trailing edge),
// else the idle view (coming in from the leading edge).
Item {
    id: view

    required property PanelViewModel panel
    required property PanelActions actions
    // The settings section's model; may be null.
    property var settingsModel: null

    readonly property real padding: 14
    // The kinds of the views coming in and going out while the content changes.
    property int enteringKind
    property int leavingKind

    function componentFor(kind) {
        return kind === PanelContent.Alert ? alertView : kind === PanelContent.Report ? reportView : idleView;
    }

    Component.onCompleted: {
        enteringKind = panel.content;
        leavingKind = panel.content;
    }
    implicitWidth: 340
    implicitHeight: (stack.currentItem ? stack.currentItem.implicitHeight : 0) + 2 * padding
    clip: true

    Connections {
        target: view.panel

        function onContentChanged() {
            if (view.enteringKind === view.panel.content)
                return;
            view.leavingKind = view.enteringKind;
            view.enteringKind = view.panel.content;
            stack.replace(null, view.componentFor(view.enteringKind));
        }
    }

    Component {
        id: alertView

        AlertView {
            objectName: "alertView"
            panel: view.panel
            actions: view.actions
        }
    }
    Component {
        id: reportView

        ReportPlace {
            objectName: "reportPlace"
            report: view.panel.report
            actions: view.actions
        }
    }
    Component {
        id: idleView

        IdleView {
            objectName: "idleView"
            panel: view.panel
            actions: view.actions
            settingsModel: view.settingsModel
        }
    }

    T.StackView {
        id: stack

        x: view.padding
        y: view.padding
        width: view.width - 2 * view.padding
        height: Math.max(0, view.height - 2 * view.padding)
        initialItem: view.componentFor(view.panel.content)

        // The alert fades; the report and the idle view slide from and to their edges.
        replaceEnter: EdgeTransition {
            entering: true
            edge: view.enteringKind === PanelContent.Report ? PanelMotion.push : PanelMotion.pop
            distance: view.enteringKind === PanelContent.Alert ? 0 : stack.width
            curve: view.enteringKind === PanelContent.Alert ? PanelMotion.fade : PanelMotion.slide
        }
        replaceExit: EdgeTransition {
            entering: false
            edge: view.leavingKind === PanelContent.Report ? PanelMotion.push : PanelMotion.pop
            distance: view.leavingKind === PanelContent.Alert ? 0 : stack.width
            curve: view.leavingKind === PanelContent.Alert ? PanelMotion.fade : PanelMotion.slide
        }
    }
}
