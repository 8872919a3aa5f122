#pragma once

#include <QWebEnginePage>

// An effect page: answers the page's own dialogs at once and shows none of them. An overlay has no one
// to answer a dialog, a dialog would speak in the program's name, and waiting for an answer would run a
// nested event loop in which the effect's own watchdog could tear the page down under the dialog.
// alert() returns, confirm() and leaving the page answer no, prompt() answers null, and a file chooser
// picks nothing. What the page writes to its console reaches the program's error output as one line
// without control characters, so an effect cannot forge lines there.
class EffectWebPage final : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
};
