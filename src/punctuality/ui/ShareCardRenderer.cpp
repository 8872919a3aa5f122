#include "punctuality/ui/ShareCardRenderer.h"

#include "punctuality/ReportImage.h"
#include "ui/QmlEngineSetup.h"
#include "ui/ViewSnapshot.h"

namespace {

// The report card with the panel's margin around it.
const QByteArray paddedReportView = R"(
import QtQuick
import Wendrel.Ui
import Wendrel.Punctuality

Rectangle {
    property var report: null
    property double now: -1

    color: Theme.windowBackground
    implicitHeight: view.implicitHeight + 28

    PunctualityReportView {
        id: view

        x: 14
        y: 14
        width: parent.width - 28
        report: parent.report
        now: parent.now
    }
}
)";

ShareCardRenderer::Result renderView(const QUrl& source, const QByteArray& qml,
                                     const PunctualityReport& report, Instant now, Theme::Scheme scheme,
                                     qreal width, qreal scale) {
    ViewSnapshot snapshot;
    setUpQmlEngine(snapshot.engine());
    const QVariantMap properties{
        {QStringLiteral("report"), QVariant::fromValue(report)},
        {QStringLiteral("now"), now.secondsSince1970() * 1000.0},
    };
    SnapshotRequest request;
    request.source = source;
    request.qml = qml;
    request.size = QSizeF(width, width);
    request.heightFromContent = true;
    request.scale = scale;
    request.scheme = scheme;
    request.properties = properties;
    ViewSnapshot::Result result = snapshot.render(request);
    return {result.image, result.error};
}

} // namespace

QUrl ShareCardRenderer::shareCardSource() {
    return QUrl(QStringLiteral("qrc:/qt/qml/Wendrel/Punctuality/ShareCard.qml"));
}

ShareCardRenderer::Result ShareCardRenderer::render(const PunctualityReport& report, Instant now,
                                                    Theme::Scheme desktop) {
    return renderView(shareCardSource(), {}, report, now, desktop, ReportImage::cardWidth,
                      ReportImage::scale);
}

ShareCardRenderer::Result ShareCardRenderer::renderReportView(const PunctualityReport& report, Instant now,
                                                              Theme::Scheme scheme, qreal width,
                                                              qreal scale) {
    return renderView(QUrl(QStringLiteral("qrc:/wendrel/snapshot/ReportCard.qml")), paddedReportView, report,
                      now, scheme, width, scale);
}
