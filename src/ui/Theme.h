#pragma once

#include "ui/SemanticPalette.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QEvent;

// The program's look for QML: text styles, the named colours, and the colours that follow the
// desktop's light or dark scheme. The scheme is read from the application palette (a dark window
// colour means dark) and followed live when the palette changes; it can be forced to light or dark, as
// snapshots do. Each QML engine has its own instance.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Scheme scheme READ scheme WRITE setScheme NOTIFY schemeChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor yellow READ yellow CONSTANT)
    Q_PROPERTY(QColor pink READ pink CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor teal READ teal CONSTANT)
    Q_PROPERTY(QColor indigo READ indigo CONSTANT)
    Q_PROPERTY(QColor brown READ brown CONSTANT)
    Q_PROPERTY(QColor gray READ gray CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor label READ label NOTIFY darkChanged)
    Q_PROPERTY(QColor secondaryLabel READ secondaryLabel NOTIFY darkChanged)
    Q_PROPERTY(QColor tertiaryLabel READ tertiaryLabel NOTIFY darkChanged)
    Q_PROPERTY(QColor quaternaryLabel READ quaternaryLabel NOTIFY darkChanged)
    Q_PROPERTY(QColor fill READ fill NOTIFY darkChanged)
    Q_PROPERTY(QColor secondaryFill READ secondaryFill NOTIFY darkChanged)
    Q_PROPERTY(QColor tertiaryFill READ tertiaryFill NOTIFY darkChanged)
    Q_PROPERTY(QColor quaternaryFill READ quaternaryFill NOTIFY darkChanged)
    Q_PROPERTY(QColor separator READ separator NOTIFY darkChanged)
    Q_PROPERTY(QColor textBackground READ textBackground NOTIFY darkChanged)
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY darkChanged)
    Q_PROPERTY(QColor focusRing READ focusRing NOTIFY darkChanged)
    Q_PROPERTY(QFont largeTitle READ largeTitle NOTIFY fontsChanged)
    Q_PROPERTY(QFont title READ title NOTIFY fontsChanged)
    Q_PROPERTY(QFont title2 READ title2 NOTIFY fontsChanged)
    Q_PROPERTY(QFont title3 READ title3 NOTIFY fontsChanged)
    Q_PROPERTY(QFont headline READ headline NOTIFY fontsChanged)
    Q_PROPERTY(QFont body READ body NOTIFY fontsChanged)
    Q_PROPERTY(QFont callout READ callout NOTIFY fontsChanged)
    Q_PROPERTY(QFont subheadline READ subheadline NOTIFY fontsChanged)
    Q_PROPERTY(QFont footnote READ footnote NOTIFY fontsChanged)
    Q_PROPERTY(QFont caption READ caption NOTIFY fontsChanged)
    Q_PROPERTY(QFont caption2 READ caption2 NOTIFY fontsChanged)
public:
    enum class Scheme { System, Light, Dark };
    Q_ENUM(Scheme)

    explicit Theme(QObject* parent = nullptr);

    Scheme scheme() const { return scheme_; }
    void setScheme(Scheme scheme);
    bool isDark() const { return dark_; }
    const SemanticPalette& palette() const { return palette_; }

    // Whether the application palette looks dark.
    static bool systemIsDark();

    QColor orange() const;
    QColor red() const;
    QColor yellow() const;
    QColor pink() const;
    QColor green() const;
    QColor blue() const;
    QColor teal() const;
    QColor indigo() const;
    QColor brown() const;
    QColor gray() const;
    QColor accent() const;

    QColor label() const { return palette_.label; }
    QColor secondaryLabel() const { return palette_.secondaryLabel; }
    QColor tertiaryLabel() const { return palette_.tertiaryLabel; }
    QColor quaternaryLabel() const { return palette_.quaternaryLabel; }
    QColor fill() const { return palette_.fill; }
    QColor secondaryFill() const { return palette_.secondaryFill; }
    QColor tertiaryFill() const { return palette_.tertiaryFill; }
    QColor quaternaryFill() const { return palette_.quaternaryFill; }
    QColor separator() const { return palette_.separator; }
    QColor textBackground() const { return palette_.textBackground; }
    QColor windowBackground() const { return palette_.windowBackground; }
    QColor focusRing() const { return palette_.focusRing; }

    QFont largeTitle() const;
    QFont title() const;
    QFont title2() const;
    QFont title3() const;
    QFont headline() const;
    QFont body() const;
    QFont callout() const;
    QFont subheadline() const;
    QFont footnote() const;
    QFont caption() const;
    QFont caption2() const;

    // The desktop font at `points` with `weight` (Font.Bold, Font.DemiBold, ...).
    Q_INVOKABLE QFont font(int points, int weight = QFont::Normal) const;
    // `font` with digits of one width (see TextStyles::withMonospacedDigits).
    Q_INVOKABLE QFont monospacedDigits(const QFont& font) const;
    // A named colour by name ("orange"); transparent for an unknown name.
    Q_INVOKABLE QColor named(const QString& name) const;
    // The two ends of the soft gradient of `color`, top and bottom.
    Q_INVOKABLE QColor softGradientTop(const QColor& color) const;
    Q_INVOKABLE QColor softGradientBottom(const QColor& color) const;

signals:
    void schemeChanged();
    void darkChanged();
    void fontsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyScheme();

    Scheme scheme_ = Scheme::System;
    bool dark_ = false;
    SemanticPalette palette_;
};
