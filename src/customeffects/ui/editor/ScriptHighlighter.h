#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// JavaScript colouring for effect scripts: keywords, literals, numbers, strings (template literals may
// span lines) and comments (block comments may span lines), in colours for a light or a dark
// background.
class ScriptHighlighter final : public QSyntaxHighlighter {
    Q_OBJECT
public:
    enum class Kind { plain, keyword, literal, number, string, comment };

    explicit ScriptHighlighter(QTextDocument* document, bool dark = false);

    bool isDark() const { return dark_; }
    // Recolours the whole document when the scheme changes.
    void setDark(bool dark);

    // How text of this kind is shown in the current scheme.
    QTextCharFormat format(Kind kind) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    // What an unfinished construct at the end of a line carries into the next one.
    enum BlockState { normal = 0, inBlockComment = 1, inTemplate = 2 };

    // The end of the construct that starts at `from` inside a block comment or a template literal, just
    // past its closing characters; -1 when it goes on past the line.
    static qsizetype blockCommentEnd(const QString& text, qsizetype from);
    static qsizetype quotedEnd(const QString& text, qsizetype from, QChar quote);

    bool dark_;
};
