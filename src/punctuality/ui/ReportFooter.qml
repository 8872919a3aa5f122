import QtQuick
import QtQuick.Controls.Basic as Controls
import Wendrel.Ui
import Wendrel.Punctuality

// The report card's footer: when the period counts a meeting, Share (mail or file) and Copy (for chat or
// for mail, with its "Copied" confirmation); then the dismiss button, which Return presses.
Item {
    id: footer

    required property ReportCardModel card
    required property ReportSharing sharing

    signal dismiss()

    implicitHeight: dismissButton.implicitHeight

    Row {
        objectName: "sharingControls"
        visible: footer.card.total > 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        GlassButton {
            id: shareButton

            objectName: "shareButton"
            text: "Share"
            symbol: "square.and.arrow.up"
            topPadding: 7
            bottomPadding: 7
            onClicked: shareMenu.openAbove(shareButton)

            ReportMenu {
                id: shareMenu

                Controls.MenuItem {
                    objectName: "sendByEmail"
                    text: "Send by email\u2026"
                    onTriggered: footer.sharing.sendByEmail()
                }
                Controls.MenuItem {
                    objectName: "saveImage"
                    text: "Save image\u2026"
                    onTriggered: footer.sharing.saveImage()
                }
            }
        }
        GlassButton {
            id: copyButton

            objectName: "copyButton"
            text: footer.sharing.copied ? "Copied" : "Copy"
            symbol: footer.sharing.copied ? "checkmark" : "doc.on.doc"
            topPadding: 7
            bottomPadding: 7
            onClicked: copyMenu.openAbove(copyButton)

            ReportMenu {
                id: copyMenu

                Controls.MenuItem {
                    objectName: "copyImage"
                    text: "Copy image (WhatsApp, Teams)"
                    onTriggered: footer.sharing.copyImage()
                }
                Controls.MenuItem {
                    objectName: "copyForEmail"
                    text: "Copy for email (Outlook, Mail)"
                    onTriggered: footer.sharing.copyForEmail()
                }
            }
        }
    }
    GlassButton {
        id: dismissButton

        objectName: "dismissButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        prominent: true
        text: footer.card.dismissTitle
        topPadding: 7
        bottomPadding: 7
        onClicked: footer.dismiss()
    }
}
