#include "customeffects/ui/editor/ScriptHighlighter.h"

#include <QColor>
#include <QSet>

namespace {

const QSet<QString>& keywords() {
    static const QSet<QString> words{
        QStringLiteral("async"),      QStringLiteral("await"),    QStringLiteral("break"),
        QStringLiteral("case"),       QStringLiteral("catch"),    QStringLiteral("class"),
        QStringLiteral("const"),      QStringLiteral("continue"), QStringLiteral("debugger"),
        QStringLiteral("default"),    QStringLiteral("delete"),   QStringLiteral("do"),
        QStringLiteral("else"),       QStringLiteral("export"),   QStringLiteral("extends"),
        QStringLiteral("finally"),    QStringLiteral("for"),      QStringLiteral("function"),
        QStringLiteral("if"),         QStringLiteral("import"),   QStringLiteral("in"),
        QStringLiteral("instanceof"), QStringLiteral("let"),      QStringLiteral("new"),
        QStringLiteral("of"),         QStringLiteral("return"),   QStringLiteral("static"),
        QStringLiteral("super"),      QStringLiteral("switch"),   QStringLiteral("throw"),
        QStringLiteral("try"),        QStringLiteral("typeof"),   QStringLiteral("var"),
        QStringLiteral("void"),       QStringLiteral("while"),    QStringLiteral("with"),
        QStringLiteral("yield"),
    };
    return words;
}

const QSet<QString>& literals() {
    static const QSet<QString> words{QStringLiteral("true"),    QStringLiteral("false"),
                                     QStringLiteral("null"),    QStringLiteral("undefined"),
                                     QStringLiteral("this"),    QStringLiteral("NaN"),
                                     QStringLiteral("Infinity")};
    return words;
}

bool startsIdentifier(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool continuesIdentifier(QChar c) {
    return startsIdentifier(c) || c.isDigit();
}

bool continuesNumber(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('_');
}

QChar at(const QString& text, qsizetype i) {
    return i < text.size() ? text.at(i) : QChar();
}

} // namespace

ScriptHighlighter::ScriptHighlighter(QTextDocument* document, bool dark)
    : QSyntaxHighlighter(static_cast<QObject*>(nullptr))
    , dark_(dark) {
    // Not a child of the document: whoever makes the highlighter owns it.
    setDocument(document);
}

void ScriptHighlighter::setDark(bool dark) {
    if (dark_ == dark) {
        return;
    }
    dark_ = dark;
    rehighlight();
}

QTextCharFormat ScriptHighlighter::format(Kind kind) const {
    // Colours that read well on the editor's text background of each scheme.
    QTextCharFormat result;
    switch (kind) {
    case Kind::plain:
        break;
    case Kind::keyword:
        result.setForeground(dark_ ? QColor(0xff, 0x7a, 0xb2) : QColor(0x9b, 0x23, 0x93));
        result.setFontWeight(QFont::DemiBold);
        break;
    case Kind::literal:
        result.setForeground(dark_ ? QColor(0xff, 0x7a, 0xb2) : QColor(0x9b, 0x23, 0x93));
        break;
    case Kind::number:
        result.setForeground(dark_ ? QColor(0xd9, 0xc9, 0x7c) : QColor(0x1c, 0x00, 0xcf));
        break;
    case Kind::string:
        result.setForeground(dark_ ? QColor(0xff, 0x81, 0x70) : QColor(0xc4, 0x1a, 0x16));
        break;
    case Kind::comment:
        result.setForeground(dark_ ? QColor(0x7f, 0x8c, 0x98) : QColor(0x5d, 0x6c, 0x79));
        result.setFontItalic(true);
        break;
    }
    return result;
}

qsizetype ScriptHighlighter::blockCommentEnd(const QString& text, qsizetype from) {
    const qsizetype end = text.indexOf(QStringLiteral("*/"), from);
    return end < 0 ? -1 : end + 2;
}

qsizetype ScriptHighlighter::quotedEnd(const QString& text, qsizetype from, QChar quote) {
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\')) {
            ++i;
        } else if (text.at(i) == quote) {
            return i + 1;
        }
    }
    return -1;
}

void ScriptHighlighter::highlightBlock(const QString& text) {
    const qsizetype length = text.size();
    qsizetype i = 0;
    const auto colour = [this](qsizetype from, qsizetype to, Kind kind) {
        setFormat(static_cast<int>(from), static_cast<int>(to - from), format(kind));
    };
    // What the previous line left open.
    const int carried = std::max(previousBlockState(), 0);
    if (carried == inBlockComment || carried == inTemplate) {
        const qsizetype end =
            carried == inBlockComment ? blockCommentEnd(text, 0) : quotedEnd(text, 0, QLatin1Char('`'));
        const Kind kind = carried == inBlockComment ? Kind::comment : Kind::string;
        if (end < 0) {
            colour(0, length, kind);
            setCurrentBlockState(carried);
            return;
        }
        colour(0, end, kind);
        i = end;
    }
    setCurrentBlockState(normal);

    while (i < length) {
        const QChar c = text.at(i);
        const QChar next = at(text, i + 1);
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            colour(i, length, Kind::comment);
            return;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = blockCommentEnd(text, i + 2);
            if (end < 0) {
                colour(i, length, Kind::comment);
                setCurrentBlockState(inBlockComment);
                return;
            }
            colour(i, end, Kind::comment);
            i = end;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            const qsizetype end = quotedEnd(text, i + 1, c);
            if (end < 0) {
                colour(i, length, Kind::string);
                // Only a template literal goes on in the next line.
                if (c == QLatin1Char('`')) {
                    setCurrentBlockState(inTemplate);
                }
                return;
            }
            colour(i, end, Kind::string);
            i = end;
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            qsizetype end = i + 1;
            while (end < length) {
                const QChar d = text.at(end);
                const bool exponentSign =
                    (d == QLatin1Char('+') || d == QLatin1Char('-')) &&
                    (text.at(end - 1) == QLatin1Char('e') || text.at(end - 1) == QLatin1Char('E')) &&
                    !text.mid(i, 2).startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
                if (!continuesNumber(d) && !exponentSign) {
                    break;
                }
                ++end;
            }
            colour(i, end, Kind::number);
            i = end;
        } else if (startsIdentifier(c)) {
            qsizetype end = i + 1;
            while (end < length && continuesIdentifier(text.at(end))) {
                ++end;
            }
            // A member name after a dot is never a keyword: s.default, d.this.
            const bool member = i > 0 && text.at(i - 1) == QLatin1Char('.');
            const QString word = text.mid(i, end - i);
            if (!member && keywords().contains(word)) {
                colour(i, end, Kind::keyword);
            } else if (!member && literals().contains(word)) {
                colour(i, end, Kind::literal);
            }
            i = end;
        } else {
            ++i;
        }
    }
}
