#include "app/simulation/RecordingPanel.h"

void RecordingPanel::show(const QRect&, bool takeFocus) {
    setState(takeFocus ? QStringLiteral("open-focus") : QStringLiteral("open"));
}

void RecordingPanel::close() {
    setState(QStringLiteral("closed"));
}

void RecordingPanel::setState(const QString& state) {
    if (state == state_) {
        return;
    }
    state_ = state;
    if (changed) {
        changed();
    }
}
