#pragma once

#include "ui/Theme.h"

#include <QByteArray>
#include <QImage>
#include <QQmlEngine>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// What to render: a QML view, its initial properties, and the size, pixel density and scheme to
// render it at.
struct SnapshotRequest {
    // The view's QML file.
    QUrl source;
    // Or the view's QML text; `source`, when given, is then the address it is resolved against.
    QByteArray qml;
    QSizeF size;     // in points
    qreal scale = 1; // device pixels per point
    Theme::Scheme scheme = Theme::Scheme::Light;
    QVariantMap properties;
    // The height is the view's implicit height once laid out at size.width(); size.height() is only
    // the first guess.
    bool heightFromContent = false;
};

// Renders views offscreen, as they show on screen, into images, without a display or a graphics
// driver: the views are drawn by Qt Quick's software renderer, the same scene graph a window shows.
class ViewSnapshot {
public:
    struct Result {
        QImage image; // points × scale pixels, on the scheme's window background
        QString error;
    };

    // Largest side of a snapshot, in pixels.
    static constexpr int maximumSide = 8192;

    // Makes Qt Quick render with its software renderer in this process. Call it before the first Qt Quick
    // window or view is made; snapshots fail with an error otherwise.
    static void useSoftwareRenderer();

    ViewSnapshot();

    // The engine the views are made in, to add context the views need.
    QQmlEngine& engine() { return engine_; }

    Result render(const SnapshotRequest& request);

private:
    QQmlEngine engine_;
};
