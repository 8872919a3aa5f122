/*
 * Renders a QML view into an image through an offscreen window. Each call sets the theme's scheme,
 * creates the view, puts it in the window, settles its size and draws a single frame into the
 * image. The engine, and with it the theme, is shared by successive calls, while the window and
 * view are made anew. Each failed step returns at once with an error text and a null image.
 */
#include "ui/ViewSnapshot.h"

#include "ui/QmlEngineSetup.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cmath>
#include <memory>

namespace {

ViewSnapshot::Result failure(QString error) {
    return ViewSnapshot::Result{QImage(), std::move(error)};
}

} // namespace

void ViewSnapshot::useSoftwareRenderer() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

ViewSnapshot::ViewSnapshot() {
    setUpQmlEngine(engine_);
}

ViewSnapshot::Result ViewSnapshot::render(const SnapshotRequest& request) {
    QSizeF size = request.size;
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(size.width() > 0 && size.height() > 0 && request.scale > 0))
        return failure(QStringLiteral("the size and the scale must be positive"));

    auto* theme = engine_.singletonInstance<Theme*>(qmlTypeId("Wendrel.Ui", 1, 0, "Theme"));
    if (!theme)
        return failure(QStringLiteral("the Wendrel.Ui module is not available"));
    // Set before the view exists, so its bindings start out with the requested colours. The theme
    // keeps the scheme of the previous call, hence it is set each time.
    theme->setScheme(request.scheme);

    QQmlComponent component(&engine_);
    if (!request.qml.isEmpty())
        component.setData(request.qml, request.source);
    else
        component.loadUrl(request.source, QQmlComponent::PreferSynchronous);
    // A source that loads asynchronously, such as one from the network, may be neither ready nor
    // in error, and then has no error text of its own.
    if (component.isError() || !component.isReady())
        return failure(component.isError()
                           ? component.errorString()
                           : QStringLiteral("%1 is not ready").arg(request.source.toString()));

    QQuickRenderControl control;
    QQuickWindow window(&control);
    const QSGRendererInterface* renderer = window.rendererInterface();
    if (!renderer || renderer->graphicsApi() != QSGRendererInterface::Software)
        return failure(QStringLiteral("snapshots need Qt Quick's software renderer, chosen before the first "
                                      "Qt Quick window (ViewSnapshot::useSoftwareRenderer)"));

    // Made in steps so that a view refused at the end (a required property left unset) is still ours to
    // delete: createWithInitialProperties() would drop it without deleting it.
    std::unique_ptr<QObject> view(component.beginCreate(engine_.rootContext()));
    if (!view)
        return failure(component.errorString());
    component.setInitialProperties(view.get(), request.properties);
    component.completeCreate();
    if (component.isError())
        return failure(component.errorString());
    auto* item = qobject_cast<QQuickItem*>(view.get());
    if (!item)
        return failure(QStringLiteral("the view is not a Qt Quick item"));

    window.setColor(theme->windowBackground());
    // This sets the visual parent only; the view is still owned by the unique_ptr. As that was
    // declared after the window, early returns also destroy the view first.
    item->setParentItem(window.contentItem());
    item->setSize(size);
    if (request.heightFromContent) {
        // Columns and rows place their children when polished, so wrapped text changes their implicit
        // height only then; a few rounds let nested layouts settle.
        for (int round = 0; round < 4; ++round) {
            control.polishItems();
            // For example, a first guess of 100 with an implicit height of 139.2 becomes 140; the
            // next round gets 140 again and stops.
            const qreal height = std::ceil(item->implicitHeight());
            if (height == size.height())
                break;
            size.setHeight(height);
            item->setHeight(height);
        }
        if (!(size.height() > 0))
            return failure(QStringLiteral("the view has no height"));
    }
    // Checked before the conversions to int and the allocation, so huge or infinite sizes never
    // reach them. At scale 2, 4096 points just pass.
    if (!(size.width() * request.scale <= maximumSide && size.height() * request.scale <= maximumSide))
        return failure(QStringLiteral("a snapshot is at most %1 pixels wide and high").arg(maximumSide));
    const QSize pixels(static_cast<int>(std::ceil(size.width() * request.scale)),
                       static_cast<int>(std::ceil(size.height() * request.scale)));
    // A window's size is in whole points, so it is rounded up, while the content item keeps the
    // exact size.
    window.setGeometry(0, 0, static_cast<int>(std::ceil(size.width())),
                       static_cast<int>(std::ceil(size.height())));
    window.contentItem()->setSize(size);

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(request.scale);
    image.fill(Qt::transparent);
    // The target paints straight into this image, which must therefore outlive the rendering.
    // Image and target need the same ratio for a point to cover `scale` pixels.
    QQuickRenderTarget target = QQuickRenderTarget::fromPaintDevice(&image);
    target.setDevicePixelRatio(request.scale);
    window.setRenderTarget(target);

    // Polishing again lays out the items at their final size. Then sync() hands their state to the
    // scene graph and render() draws it, so the order matters.
    control.polishItems();
    control.beginFrame();
    control.sync();
    control.render();
    control.endFrame();

    // The view goes before the window it is shown in.
    view.reset();
    return Result{image, QString()};
}
