#include "ui/SymbolCatalog.h"

namespace {

struct SymbolIcon {
    const char* name;
    const char* icon; // file name in the icon set, without weight suffix and extension
};

// The build reads this table to copy the icons it names into the resources: one entry per line.
constexpr SymbolIcon table[] = {
    {"bell.slash", "bell-slash"},
    {"bell.slash.fill", "bell-slash"},
    {"calendar", "calendar"},
    {"chart.bar.fill", "chart-bar"},
    {"chart.pie.fill", "chart-pie-slice"},
    {"checkmark", "check"},
    {"checkmark.circle.fill", "check-circle"},
    {"checkmark.seal", "seal-check"},
    {"chevron.down", "caret-down"},
    {"chevron.left", "caret-left"},
    {"chevron.right", "caret-right"},
    {"chevron.up.chevron.down", "caret-up-down"},
    {"clock", "clock"},
    {"doc.badge.plus", "file-plus"},
    {"doc.on.clipboard", "clipboard-text"},
    {"doc.on.doc", "copy"},
    {"dot.radiowaves.left.and.right", "broadcast"},
    {"envelope.fill", "envelope-simple"},
    {"exclamationmark.triangle.fill", "warning"},
    {"face.smiling", "smiley"},
    {"figure.walk", "person-simple-walk"},
    {"folder", "folder"},
    {"folder.badge.plus", "folder-plus"},
    {"gearshape", "gear-six"},
    {"gearshape.fill", "gear-six"},
    {"hand.raised.fill", "hand-palm"},
    {"headphones", "headphones"},
    {"hourglass", "hourglass"},
    {"info.circle", "info"},
    {"info.circle.fill", "info"},
    {"light.beacon.max", "siren"},
    {"light.beacon.max.fill", "siren"},
    {"link", "link-simple"},
    {"paperplane.fill", "paper-plane-tilt"},
    {"party.popper.fill", "confetti"},
    {"person.3.fill", "users-three"},
    {"phone.fill", "phone"},
    {"play.fill", "play"},
    {"plus", "plus"},
    {"questionmark", "question"},
    {"quote.opening", "quotes"},
    {"square.and.arrow.up", "export"},
    {"sun.max.fill", "sun"},
    {"trash", "trash"},
    {"video.fill", "video-camera"},
    {"wand.and.stars", "magic-wand"},
    {"xmark", "x"},
};

} // namespace

std::optional<QString> SymbolCatalog::resourcePath(QStringView name) {
    for (const SymbolIcon& entry : table) {
        if (name != QLatin1String(entry.name))
            continue;
        const QString icon = QString::fromLatin1(entry.icon);
        if (name.endsWith(QLatin1String(".fill")))
            return QStringLiteral(":/wendrel/symbols/fill/%1-fill.svg").arg(icon);
        return QStringLiteral(":/wendrel/symbols/regular/%1.svg").arg(icon);
    }
    return std::nullopt;
}

QStringList SymbolCatalog::names() {
    QStringList names;
    for (const SymbolIcon& entry : table)
        names << QString::fromLatin1(entry.name);
    return names;
}

QString SymbolCatalog::fallbackName() {
    return QStringLiteral("questionmark");
}
