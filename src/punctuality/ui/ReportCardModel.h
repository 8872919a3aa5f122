#pragma once

#include "punctuality/PunctualityReport.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What the report card and the share card show of one report, worded and counted here so that the views
// only lay it out. `report` is a PunctualityReport in a QVariant, or null for none; `now` (milliseconds
// since 1970) decides "Today" and "This week", the wall clock when it is not set.
class ReportCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant report READ report WRITE setReport NOTIFY changed)
    Q_PROPERTY(double now READ now WRITE setNow NOTIFY changed)
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    Q_PROPERTY(QString period READ period NOTIFY changed)
    Q_PROPERTY(bool weekly READ weekly NOTIFY changed)
    Q_PROPERTY(bool scheduled READ scheduled NOTIFY changed)
    Q_PROPERTY(double start READ start NOTIFY changed)
    // Milliseconds since 1970 of the neighbouring periods with meetings, or -1.
    Q_PROPERTY(double previous READ previous NOTIFY changed)
    Q_PROPERTY(double next READ next NOTIFY changed)
    Q_PROPERTY(QString contentKey READ contentKey NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY changed)
    Q_PROPERTY(QString iconSymbol READ iconSymbol NOTIFY changed)
    Q_PROPERTY(QString shareTitle READ shareTitle NOTIFY changed)
    Q_PROPERTY(QString dismissTitle READ dismissTitle NOTIFY changed)
    Q_PROPERTY(QString quoteText READ quoteText NOTIFY changed)
    Q_PROPERTY(QString quoteAuthor READ quoteAuthor NOTIFY changed)
    Q_PROPERTY(bool quoteFunny READ quoteFunny NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(int onTime READ onTime NOTIFY changed)
    Q_PROPERTY(int late READ late NOTIFY changed)
    Q_PROPERTY(int notJoined READ notJoined NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(QString lateTitle READ lateTitle NOTIFY changed)
    Q_PROPERTY(QString noMeetingsText READ noMeetingsText NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)
    // One map per weekday bar: label, onTime, late, notJoined, total.
    Q_PROPERTY(QVariantList bars READ bars NOTIFY changed)
    // The largest day's count, at least 1: the bars' common scale.
    Q_PROPERTY(int maxTotal READ maxTotal NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QString imageFileName READ imageFileName NOTIFY changed)
    Q_PROPERTY(QString downloadText READ downloadText CONSTANT)
public:
    explicit ReportCardModel(QObject* parent = nullptr);

    QVariant report() const;
    void setReport(const QVariant& report);
    double now() const { return now_; }
    void setNow(double msecsSince1970);

    // The report shown, when there is one.
    const std::optional<PunctualityReport>& value() const { return report_; }
    Instant nowInstant() const;

    bool valid() const { return report_.has_value(); }
    QString period() const;
    bool weekly() const;
    bool scheduled() const;
    double start() const;
    double previous() const;
    double next() const;
    QString contentKey() const;
    QString title() const;
    QString periodLabel() const;
    QString iconSymbol() const;
    QString shareTitle() const;
    QString dismissTitle() const;
    QString quoteText() const;
    QString quoteAuthor() const;
    bool quoteFunny() const;
    int total() const;
    int onTime() const;
    int late() const;
    int notJoined() const;
    QString percentText() const;
    QString lateTitle() const;
    QString noMeetingsText() const;
    QString footnote() const;
    QVariantList bars() const;
    int maxTotal() const;
    QString caption() const;
    QString imageFileName() const;
    QString downloadText() const;

signals:
    void changed();

private:
    PunctualityStats stats() const;

    std::optional<PunctualityReport> report_;
    // Not set: the wall clock.
    double now_ = -1;
};
