import QtQuick
import Wendrel.Ui
import Wendrel.Panel

// The idle view's row that copies a short invitation with the download link, then says so for two
// seconds. Its state is the sharing row model of the settings model (`settingsModel.share`).
MenuRow {
    id: row

    property var actions
    property var settingsModel
    readonly property var share: settingsModel ? settingsModel.share : null
    readonly property bool copied: share ? share.copied : false

    symbol: share ? share.symbol : "paperplane.fill"
    tint: Theme.named(share ? share.tint : "pink")
    text: share ? share.title : qsTr("Share Wendrel with a late colleague")
    toolTip: share ? share.tooltip : ""
    onClicked: {
        if (share)
            share.press();
    }

    // The confirmation comes in quickly and goes a little more slowly.
    Behavior on tint {
        ColorAnimation {
            duration: row.copied ? 150 : 200
            easing.type: Easing.OutQuad
        }
    }
}
