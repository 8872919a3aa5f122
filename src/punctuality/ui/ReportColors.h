#pragma once

#include "ui/SemanticPalette.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The three category colours of the ring chart, the legend and the weekday bars.
class ReportColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor onTime READ onTime CONSTANT)
    Q_PROPERTY(QColor late READ late CONSTANT)
    Q_PROPERTY(QColor notJoined READ notJoined CONSTANT)
    // The text colours of the light scheme, which the share card keeps whatever the desktop's scheme.
    Q_PROPERTY(QColor lightLabel READ lightLabel CONSTANT)
    Q_PROPERTY(QColor lightSecondaryLabel READ lightSecondaryLabel CONSTANT)
    Q_PROPERTY(QColor lightTertiaryLabel READ lightTertiaryLabel CONSTANT)
    Q_PROPERTY(QColor lightSeparator READ lightSeparator CONSTANT)
public:
    explicit ReportColors(QObject* parent = nullptr)
        : QObject(parent) {}

    static QColor onTime() { return QColor::fromRgbF(0.2f, 0.75f, 0.4f); }
    static QColor late() { return QColor::fromRgbF(1.0f, 0.62f, 0.1f); }
    static QColor notJoined() { return QColor::fromRgbF(0.95f, 0.3f, 0.3f); }
    static QColor lightLabel() { return SemanticPalette::light().label; }
    static QColor lightSecondaryLabel() { return SemanticPalette::light().secondaryLabel; }
    static QColor lightTertiaryLabel() { return SemanticPalette::light().tertiaryLabel; }
    static QColor lightSeparator() { return SemanticPalette::light().separator; }
};
