/*
 * Packages a finished report picture with its figures for the clipboard. The picture is encoded as
 * PNG first; those bytes then go alone into a picture item, or into both the HTML and the rich
 * text of a combined item, next to a plain caption. The copy functions build such an item and pass
 * it to the system services in one call.
 */
#include "punctuality/ReportImage.h"

#include "common/SystemServices.h"
#include "punctuality/ReportTexts.h"
#include "punctuality/WendrelLinks.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>

namespace {

// Rich text measures lengths in twips, twentieths of a point.
constexpr int twipsPerPoint = 20;
// The credit line's text size, in half points as rich text counts it (13 points).
constexpr int creditHalfPoints = 26;

// Text for rich text: backslashes and braces escaped, anything beyond ASCII as a Unicode escape.
QByteArray rtfText(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else {
            // The escape takes a signed 16-bit number, so units from 0x8000 up turn negative:
            // 0xFF01 is written as -255. The question mark is what readers without Unicode support
            // show instead. A character outside the 16-bit range becomes two escapes, one for each
            // surrogate.
            out += "\\u" + QByteArray::number(static_cast<qint16>(unit)) + '?';
        }
    }
    return out;
}

QString periodText(const PunctualityReport& report, Instant now) {
    if (report.period == ReportPeriod::week) {
        return QStringLiteral("this week");
    }
    return report.periodLabel(now).toLower();
}

} // namespace

QByteArray ReportImage::png(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    // A failed write may leave some bytes in the buffer, so an empty array is returned in place of
    // a partial picture.
    if (!writer.write(image)) {
        return {};
    }
    return bytes;
}

QString ReportImage::caption(const PunctualityReport& report, Instant now) {
    const PunctualityStats& stats = report.stats;
    // Each arg() fills the lowest-numbered marker left, so the calls must stay in the order of the
    // markers. The last % is the printed percent sign.
    return QStringLiteral("I joined %1 of %2 meetings on time %3 (%4%). ")
               .arg(stats.onTime)
               .arg(stats.total)
               .arg(periodText(report, now))
               .arg(ReportTexts::onTimePercent(stats)) +
           QStringLiteral("Tracked with Wendrel, the meeting siren for your computer: ") +
           WendrelLinks::download().toString();
}

QString ReportImage::html(const QByteArray& png, const PunctualityReport& report) {
    const PunctualityStats& stats = report.stats;
    const QString link = WendrelLinks::download().toString();
    const QString onTime = QString::number(stats.onTime);
    const QString total = QString::number(stats.total);
    QString text;
    text +=
        QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>Punctuality report</title>"
                       "</head>\n");
    text += QStringLiteral("<body style=\"font-family:system-ui,Helvetica,Arial,sans-serif;margin:24px;"
                           "color:#222\">\n");
    // Base64 is pure ASCII, so the Latin-1 conversion loses nothing.
    text += QStringLiteral("<img src=\"data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    text += QStringLiteral("\" width=\"400\" alt=\"Punctuality report: ") + onTime;
    text += QStringLiteral(" of ") + total;
    text += QStringLiteral(" meetings on time\" style=\"border-radius:16px\">\n");
    text += QStringLiteral("<p>I joined <b>") + onTime;
    text += QStringLiteral(" of ") + total;
    text += QStringLiteral("</b> meetings on time (") + QString::number(ReportTexts::onTimePercent(stats));
    text += QStringLiteral("%).</p>\n");
    text += QStringLiteral("<p>Tracked with <a href=\"") + link;
    text += QStringLiteral("\" style=\"color:#f08c00\">Wendrel</a>, the meeting siren for your computer. "
                           "<a href=\"") +
            link;
    text += QStringLiteral("\">Download it here</a>.</p>\n");
    text += QStringLiteral("</body></html>");
    return text;
}

QByteArray ReportImage::rtf(const QByteArray& png, QSize imagePixels) {
    QByteArray text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}";
    if (!png.isEmpty()) {
        const int widthTwips = cardWidth * twipsPerPoint;
        // A picture of 800 by 1200 pixels gets 400 * 20 = 8000 twips in width and 1200 * 8000 /
        // 800 = 12000 in height. The product is computed in long long so that a tall picture can't
        // overflow, and the minimum of 1 prevents a division by zero.
        const long long heightTwips =
            static_cast<long long>(imagePixels.height()) * widthTwips / std::max(1, imagePixels.width());
        // The picw and pich values are the picture's pixels, the goal values its size on the page.
        // The line feed ends the last control word; without it, leading hex digits of the picture
        // would be read as part of the height.
        text += "{\\pict\\pngblip\\picw" + QByteArray::number(imagePixels.width()) + "\\pich" +
                QByteArray::number(imagePixels.height()) + "\\picwgoal" + QByteArray::number(widthTwips) +
                "\\pichgoal" + QByteArray::number(heightTwips) + "\n" + png.toHex() + "}";
    }
    const QByteArray link = WendrelLinks::download().toString().toLatin1();
    // The space after the number ends the control word and isn't shown.
    text += "\\par\\f0\\fs" + QByteArray::number(creditHalfPoints) + " " +
            rtfText(QStringLiteral("Tracked with "));
    // The first inner group holds the link instruction, the second the visible text.
    text += "{\\field{\\*\\fldinst{HYPERLINK \"" + link + "\"}}{\\fldrslt{Wendrel}}}";
    text += rtfText(QStringLiteral(", the meeting siren for your computer."));
    // Closes the group opened at the very start of the document.
    text += "}";
    return text;
}

// Only the PNG field is filled, so a receiving program has no text to choose over the picture.
ClipboardItem ReportImage::imageItem(const QImage& image) {
    ClipboardItem item;
    item.png = png(image);
    return item;
}

ClipboardItem ReportImage::richItem(const QImage& image, const PunctualityReport& report, Instant now) {
    // Encoded once and used for both formats. For a null image the bytes are empty, so the rich
    // text leaves out its picture group.
    const QByteArray bytes = png(image);
    ClipboardItem item;
    item.rtf = rtf(bytes, image.size());
    item.html = html(bytes, report);
    item.plainText = caption(report, now);
    return item;
}

void ReportImage::copy(const QImage& image, SystemServices& services) {
    services.writeClipboard(imageItem(image));
}

void ReportImage::copyRich(const QImage& image, const PunctualityReport& report, Instant now,
                           SystemServices& services) {
    services.writeClipboard(richItem(image, report, now));
}
