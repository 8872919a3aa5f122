#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The ring of the report's chart: a faint track and one arc per category with meetings, clockwise from
// twelve o'clock, each filled with the soft gradient of its colour and trimmed at both ends so that
// neighbours stand apart.
class DonutRing : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int onTime READ onTime WRITE setOnTime NOTIFY countsChanged)
    Q_PROPERTY(int late READ late WRITE setLate NOTIFY countsChanged)
    Q_PROPERTY(int notJoined READ notJoined WRITE setNotJoined NOTIFY countsChanged)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY trackColorChanged)
public:
    static constexpr qreal lineWidth = 14;
    // Trimmed from each end of an arc, as a fraction of the turn.
    static constexpr double gap = 0.006;

    enum class Category { onTime, late, notJoined };
    // One arc, in fractions of a turn from twelve o'clock, clockwise.
    struct Arc {
        Category category;
        double from;
        double to;

        bool operator==(const Arc&) const = default;
    };
    static std::vector<Arc> arcs(int onTime, int late, int notJoined);
    static QColor color(Category category);

    explicit DonutRing(QQuickItem* parent = nullptr);

    int onTime() const { return onTime_; }
    void setOnTime(int count);
    int late() const { return late_; }
    void setLate(int count);
    int notJoined() const { return notJoined_; }
    void setNotJoined(int count);
    QColor trackColor() const { return trackColor_; }
    void setTrackColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void countsChanged();
    void trackColorChanged();

private:
    void setCount(int& field, int count);

    int onTime_ = 0;
    int late_ = 0;
    int notJoined_ = 0;
    QColor trackColor_ = QColor(0, 0, 0, 30);
};
