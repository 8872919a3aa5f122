#include "effecthost/EffectWebPage.h"

#include "common/PlainText.h"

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

void EffectWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                             int lineNumber, const QString& sourceID) {
    QWebEnginePage::javaScriptConsoleMessage(level, PlainText::oneLine(message), lineNumber,
                                             PlainText::oneLine(sourceID));
}
