import QtQuick
import QtQuick.Controls as Controls
import Wendrel.Onboarding
import Wendrel.Ui

// The first-run window's content, 520 × 560 points: the step dots, then the step on screen. Moving on to
// the second step slides it in from the trailing edge while the first leaves to the leading edge. Return
// presses the step's default button.
Rectangle {
    id: view

    required property QtObject model
    property string homeFolder: ""

    function defaultAction() {
        if (model.step === 0) {
            if (model.offeringFoundCalendars)
                model.addFoundCalendars();
            else
                model.allowCalendar();
        } else if (model.accessibilityTrusted) {
            model.finish();
        } else {
            model.allowAccessibility();
        }
    }

    implicitWidth: 520
    implicitHeight: 560
    color: Theme.windowBackground
    focus: true
    Keys.onReturnPressed: defaultAction()
    Keys.onEnterPressed: defaultAction()

    StepDots {
        id: dots

        objectName: "stepDots"
        y: 34
        anchors.horizontalCenter: parent.horizontalCenter
        current: view.model.step
    }

    Controls.StackView {
        id: steps

        anchors.top: dots.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        initialItem: view.model.step === 0 ? calendarStep : accessibilityStep

        replaceEnter: EdgeTransition {
            edge: PanelMotion.push
            entering: true
            distance: steps.width
        }
        replaceExit: EdgeTransition {
            edge: PanelMotion.pop
            entering: false
            distance: steps.width
        }
    }

    Connections {
        target: view.model

        function onStepChanged() {
            if (view.model.step === 1)
                steps.replace(accessibilityStep);
        }
    }

    Component {
        id: calendarStep

        CalendarStep {
            objectName: "calendarStep"
            model: view.model
            homeFolder: view.homeFolder
        }
    }
    Component {
        id: accessibilityStep

        AccessibilityStep {
            objectName: "accessibilityStep"
            model: view.model
        }
    }
}
