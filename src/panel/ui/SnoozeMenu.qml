import QtQuick
import QtQuick.Templates as T
import Wendrel.Ui
import Wendrel.Panel

// "Snooze 2 min": the button snoozes for two minutes from the click; its arrow opens the menu of the
// other snoozes the alert offers.
Row {
    id: snooze

    required property PanelViewModel panel
    required property PanelActions actions

    spacing: 2

    GlassButton {
        objectName: "snoozeButton"
        text: snooze.panel.snoozeLabel
        topPadding: 7
        bottomPadding: 7
        leftPadding: 11
        rightPadding: 8
        onClicked: snooze.actions.snooze()
    }
    GlassButton {
        id: arrow

        objectName: "snoozeMenuButton"
        symbol: "chevron.down"
        topPadding: 7
        bottomPadding: 7
        leftPadding: 5
        rightPadding: 5
        Accessible.name: qsTr("More snooze options")
        Accessible.role: Accessible.ButtonMenu
        onClicked: menu.open()
    }

    T.Menu {
        id: menu

        // The items as the menu opened: they do not change under the pointer.
        property var shownItems: []

        objectName: "snoozeMenu"
        // Above the buttons, inside the panel: the panel ends just below them.
        x: snooze.width - width
        y: -height - 4
        margins: 0
        onAboutToShow: shownItems = snooze.panel.snoozeItems
        padding: 4
        implicitWidth: Math.max(160, contentItem.implicitWidth + leftPadding + rightPadding)
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

        delegate: T.MenuItem {}
        contentItem: ListView {
            implicitWidth: {
                let widest = 0;
                for (let i = 0; i < count; ++i)
                    widest = Math.max(widest, itemAtIndex(i) ? itemAtIndex(i).implicitWidth : 0);
                return widest;
            }
            implicitHeight: contentHeight
            model: menu.contentModel
            interactive: false
            currentIndex: menu.currentIndex
        }
        background: Rectangle {
            radius: 8
            color: Theme.windowBackground
            border.width: 1
            border.color: Theme.separator
        }

        Instantiator {
            model: menu.shownItems

            delegate: T.MenuItem {
                id: item

                required property var modelData

                objectName: "snoozeItem_" + modelData.id
                text: modelData.title
                font: Theme.body
                padding: 6
                leftPadding: 10
                rightPadding: 10
                width: parent ? parent.width : implicitWidth
                implicitWidth: label.implicitWidth + leftPadding + rightPadding
                implicitHeight: label.implicitHeight + topPadding + bottomPadding
                onTriggered: snooze.actions.snoozeFor(modelData.id)

                contentItem: PlainText {
                    id: label

                    text: item.text
                    font: item.font
                    color: item.highlighted ? "white" : Theme.label
                }
                background: Rectangle {
                    radius: 5
                    color: item.highlighted ? Theme.accent : "transparent"
                }
            }

            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
