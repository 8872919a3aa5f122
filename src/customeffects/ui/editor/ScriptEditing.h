#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QTextDocument;
class ScriptHighlighter;

// What the script editor adds to a plain text area: JavaScript highlighting in the scheme's colours,
// Tab and Shift+Tab indenting, a new line that keeps the indentation, a whole-text replacement that
// one undo takes back, and the positions the line-number margin needs. Works on the text area's
// document, so the text area keeps its own cursor, selection, undo and redo.
class ScriptEditing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(bool dark READ isDark WRITE setDark NOTIFY darkChanged)

public:
    static constexpr int indentWidth = 2;

    explicit ScriptEditing(QObject* parent = nullptr);
    ~ScriptEditing() override;

    QQuickTextDocument* document() const { return quickDocument_; }
    void setDocument(QQuickTextDocument* document);
    // The document to work on, where there is no text area.
    void setTextDocument(QTextDocument* document);
    QTextDocument* textDocument() const { return document_; }
    const ScriptHighlighter* highlighter() const { return highlighter_.get(); }

    bool isDark() const { return dark_; }
    void setDark(bool dark);

    // Replaces the whole text as one step of the undo history.
    Q_INVOKABLE void replaceText(const QString& text);
    // Forgets the undo history: the text is a different script now.
    Q_INVOKABLE void forgetUndo();
    // Tab: without a selection, spaces up to the next indentation stop at `start`; with one, every line
    // it touches moves right by one indentation step.
    Q_INVOKABLE void indent(int start, int end);
    // Shift+Tab: every line from `start` to `end` moves left by one step, or by what spaces it has.
    Q_INVOKABLE void unindent(int start, int end);
    // Return: replaces `start` to `end` by a line break and the indentation of the line at `start`.
    Q_INVOKABLE void newLine(int start, int end);
    // Where the line with this number (from 1) starts, or -1 when the text has no such line.
    Q_INVOKABLE int lineStart(int line) const;
    // "1\n2\n…" up to `count`.
    Q_INVOKABLE static QString lineNumbers(int count);

signals:
    void documentChanged();
    void darkChanged();

private:
    QPointer<QQuickTextDocument> quickDocument_;
    QPointer<QTextDocument> document_;
    std::unique_ptr<ScriptHighlighter> highlighter_;
    bool dark_ = false;
};
