#pragma once

#include "common/ClipboardItem.h"
#include "punctuality/PunctualityReport.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class SystemServices;

// How a report leaves the program: the caption, the mail-ready HTML and rich text around the share card's
// picture, and the clipboard items made of them. The picture itself is drawn by the share card's
// renderer; everything here works on the finished image.
namespace ReportImage {

// The share card is this many points wide, and pictures of it are placed at this width.
inline constexpr int cardWidth = 400;
// Pixels per point of the shared picture.
inline constexpr int scale = 2;

// The image as PNG bytes; empty for an empty image or when encoding fails.
QByteArray png(const QImage& image);

// "I joined 5 of 8 meetings on time this week (63%). Tracked with Wendrel, …: <download link>".
QString caption(const PunctualityReport& report, Instant now);

// The self-contained HTML document with the PNG inline, the counts and two links to the download page;
// no line feed at the end. An empty `png` leaves the image data empty.
QString html(const QByteArray& png, const PunctualityReport& report);

// Rich text: the picture 400 points wide in its own proportions, then the credit line with the
// product's name linked to the download page. Without a PNG the credit line stands alone.
QByteArray rtf(const QByteArray& png, QSize imagePixels);

// For chat programs: the picture alone.
ClipboardItem imageItem(const QImage& image);
// For mail programs: rich text with the picture, the HTML document and the caption as plain text.
ClipboardItem richItem(const QImage& image, const PunctualityReport& report, Instant now);

void copy(const QImage& image, SystemServices& services);
void copyRich(const QImage& image, const PunctualityReport& report, Instant now, SystemServices& services);

} // namespace ReportImage
