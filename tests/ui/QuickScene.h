#pragma once

#include "ui/QmlEngineSetup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

// A QML scene shown in its own window, for driving views with events and probing what they draw.
// Tests run with Qt Quick's software renderer, so the scene draws without a graphics driver.
class QuickScene {
public:
    explicit QuickScene(const QByteArray& qml, QSize size = QSize(240, 120)) {
        setUpQmlEngine(engine_);
        QQmlComponent component(&engine_);
        component.setData(qml, QUrl(QStringLiteral("qrc:/tests/Scene.qml")));
        root_.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root_) {
            error_ = component.errorString();
            return;
        }
        window_.resize(size);
        root_->setSize(QSizeF(size));
        root_->setParentItem(window_.contentItem());
    }

    // Empty when the scene was made.
    QString error() const { return error_; }

    // Shows the window and makes it the active one, so that it takes keys.
    bool show() {
        window_.show();
        window_.requestActivate();
        return QTest::qWaitForWindowActive(&window_);
    }

    QQuickWindow& window() { return window_; }
    QQuickItem* root() const { return root_.get(); }
    QQmlEngine& engine() { return engine_; }
    QQuickItem* item(const QString& objectName) const {
        return root_ ? root_->findChild<QQuickItem*>(objectName) : nullptr;
    }

    // The middle of an item in window coordinates.
    QPoint centreOf(const QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    QImage grab() { return window_.grabWindow(); }

private:
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> root_;
    QString error_;
};
