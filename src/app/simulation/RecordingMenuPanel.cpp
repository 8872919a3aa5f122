#include "app/simulation/RecordingMenuPanel.h"

void RecordingMenuPanel::show(const QRect&, bool takeFocus) {
    setState(takeFocus ? QStringLiteral("open-focus") : QStringLiteral("open"));
}

void RecordingMenuPanel::close() {
    setState(QStringLiteral("closed"));
}

void RecordingMenuPanel::setState(const QString& state) {
    if (state == state_) {
        return;
    }
    state_ = state;
    if (changed) {
        changed();
    }
}
