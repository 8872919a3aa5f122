#pragma once

#include <QString>
#include <QTextDocument>

// What Qt's tool tip shows of `toolTip`: like a label, it reads a text that looks like markup as markup.
inline QString shownAsToolTip(const QString& toolTip) {
    if (!Qt::mightBeRichText(toolTip)) {
        return toolTip;
    }
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}
