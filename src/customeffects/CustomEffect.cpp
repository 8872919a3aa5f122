#include "customeffects/CustomEffect.h"

#include <QRegularExpression>

namespace {

QString firstCapture(const QRegularExpression& pattern, const QString& source, const QString& fallback) {
    if (!pattern.isValid()) {
        return fallback;
    }
    const auto match = pattern.match(source);
    return match.hasMatch() ? match.captured(1) : fallback;
}

} // namespace

CustomEffect CustomEffect::fromSource(const QString& id, const QString& source) {
    // Unicode word boundaries and spaces, so that a name such as "éname:" does not count as "name:".
    static const QRegularExpression namePattern(QStringLiteral("\\bname\\s*:\\s*[\"'`]([^\"'`]+)[\"'`]"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression modePattern(QStringLiteral("\\bmode\\s*:\\s*[\"'`]([^\"'`]+)[\"'`]"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    return CustomEffect{id, firstCapture(namePattern, source, id),
                        firstCapture(modePattern, source, QStringLiteral("2d")), source};
}

QString CustomEffect::summary() const {
    QString description = QStringLiteral("2D canvas");
    if (mode == QLatin1String("three")) {
        description = QStringLiteral("3D (three.js)");
    } else if (mode == QLatin1String("webgl2")) {
        description = QStringLiteral("WebGL");
    } else if (mode == QLatin1String("webgpu")) {
        description = QStringLiteral("WebGPU");
    }
    return QStringLiteral("Custom ") + description + QStringLiteral(" effect.");
}

size_t qHash(const CustomEffect& effect, size_t seed) noexcept {
    return qHashMulti(seed, effect.id, effect.name, effect.mode, effect.source);
}
