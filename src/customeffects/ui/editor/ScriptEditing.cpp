#include "customeffects/ui/editor/ScriptEditing.h"

#include "customeffects/ui/editor/ScriptHighlighter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

int leadingSpaces(const QString& line) {
    int count = 0;
    while (count < line.size() && line.at(count) == QLatin1Char(' ')) {
        ++count;
    }
    return count;
}

QString leadingWhitespace(const QString& line) {
    qsizetype count = 0;
    while (count < line.size() &&
           (line.at(count) == QLatin1Char(' ') || line.at(count) == QLatin1Char('\t'))) {
        ++count;
    }
    return line.left(count);
}

} // namespace

ScriptEditing::ScriptEditing(QObject* parent)
    : QObject(parent) {}

ScriptEditing::~ScriptEditing() = default;

void ScriptEditing::setDocument(QQuickTextDocument* document) {
    if (quickDocument_ == document) {
        return;
    }
    quickDocument_ = document;
    setTextDocument(document ? document->textDocument() : nullptr);
    emit documentChanged();
}

void ScriptEditing::setTextDocument(QTextDocument* document) {
    highlighter_.reset();
    document_ = document;
    if (document) {
        highlighter_ = std::make_unique<ScriptHighlighter>(document, dark_);
        // At once rather than on the next turn of the event loop, so that an offscreen picture has colours.
        highlighter_->rehighlight();
    }
}

void ScriptEditing::setDark(bool dark) {
    if (dark_ == dark) {
        return;
    }
    dark_ = dark;
    if (highlighter_) {
        highlighter_->setDark(dark);
    }
    emit darkChanged();
}

void ScriptEditing::replaceText(const QString& text) {
    if (!document_) {
        return;
    }
    QTextCursor cursor(document_);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

void ScriptEditing::forgetUndo() {
    if (document_) {
        document_->clearUndoRedoStacks();
    }
}

void ScriptEditing::indent(int start, int end) {
    if (!document_) {
        return;
    }
    QTextCursor cursor(document_);
    if (start == end) {
        cursor.setPosition(start);
        const int column = cursor.positionInBlock();
        cursor.insertText(QString(indentWidth - column % indentWidth, QLatin1Char(' ')));
        return;
    }
    const QTextBlock first = document_->findBlock(std::min(start, end));
    const QTextBlock last = document_->findBlock(std::max(start, end));
    cursor.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        cursor.insertText(QString(indentWidth, QLatin1Char(' ')));
        if (block == last) {
            break;
        }
    }
    cursor.endEditBlock();
}

void ScriptEditing::unindent(int start, int end) {
    if (!document_) {
        return;
    }
    const QTextBlock first = document_->findBlock(std::min(start, end));
    const QTextBlock last = document_->findBlock(std::max(start, end));
    QTextCursor cursor(document_);
    cursor.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const int spaces = std::min(leadingSpaces(block.text()), indentWidth);
        if (spaces > 0) {
            cursor.setPosition(block.position());
            cursor.setPosition(block.position() + spaces, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (block == last) {
            break;
        }
    }
    cursor.endEditBlock();
}

void ScriptEditing::newLine(int start, int end) {
    if (!document_) {
        return;
    }
    const QString indentation = leadingWhitespace(document_->findBlock(std::min(start, end)).text());
    QTextCursor cursor(document_);
    cursor.setPosition(std::min(start, end));
    cursor.setPosition(std::max(start, end), QTextCursor::KeepAnchor);
    cursor.insertText(QLatin1Char('\n') + indentation);
}

int ScriptEditing::lineStart(int line) const {
    if (!document_ || line < 1) {
        return -1;
    }
    const QTextBlock block = document_->findBlockByNumber(line - 1);
    return block.isValid() ? block.position() : -1;
}

QString ScriptEditing::lineNumbers(int count) {
    QString numbers;
    for (int line = 1; line <= count; ++line) {
        if (line > 1) {
            numbers += QLatin1Char('\n');
        }
        numbers += QString::number(line);
    }
    return numbers;
}
