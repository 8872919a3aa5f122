#include "cli/ReportShareOutput.h"

#include "cli/Command.h"
#include "cli/Output.h"
#include "punctuality/ReportImage.h"
#include "punctuality/ui/ShareCardRenderer.h"
#include "ui/ViewSnapshot.h"

#include <QSaveFile>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Output::error(QStringLiteral("wendrel: cannot write \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int ReportShareOutput::write(const PunctualityReport& report, Instant now) const {
    if (caption) {
        Output::line(ReportImage::caption(report, now));
    }
    if (image.isEmpty() && html.isEmpty()) {
        return CommandExit::ok;
    }
    ViewSnapshot::useSoftwareRenderer();
    const ShareCardRenderer::Result card = ShareCardRenderer::render(report, now);
    if (card.image.isNull()) {
        Output::error(QStringLiteral("wendrel: cannot draw the share card: ") + card.error);
        return CommandExit::failure;
    }
    const QByteArray png = ReportImage::png(card.image);
    if (!image.isEmpty() && !writeFile(image, png)) {
        return CommandExit::failure;
    }
    if (!html.isEmpty() && !writeFile(html, ReportImage::html(png, report).toUtf8())) {
        return CommandExit::failure;
    }
    return CommandExit::ok;
}
