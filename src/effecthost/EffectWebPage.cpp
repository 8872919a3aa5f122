#include "effecthost/EffectWebPage.h"

void EffectWebPage::javaScriptAlert(const QUrl&, const QString&) {}

bool EffectWebPage::javaScriptConfirm(const QUrl&, const QString&) {
    return false;
}

bool EffectWebPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    return false;
}

QStringList EffectWebPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) {
    return {};
}
