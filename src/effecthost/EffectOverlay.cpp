#include "effecthost/EffectOverlay.h"

#include "effecthost/CustomEffectView.h"
#include "platform/linux/X11Overlay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

QScreen* screenFor(const EffectHostMessages::ScreenPlace& place) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (!place.name.isEmpty() && screen->name() == place.name) {
            return screen;
        }
    }
    for (QScreen* screen : screens) {
        if (screen->geometry() == place.geometry) {
            return screen;
        }
    }
    return nullptr;
}

} // namespace

void EffectOverlay::DeleteLater::operator()(QObject* object) const {
    // A view reports from its own queued calls; it goes with the next turn of the event loop.
    object->deleteLater();
}

EffectOverlay::EffectOverlay(QObject* parent)
    : QObject(parent) {
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &EffectOverlay::screenRemoved);
}

EffectOverlay::~EffectOverlay() {
    hide();
}

EffectOverlay::View EffectOverlay::makeView(const EffectHostMessages::Show& request) {
    const quint64 generation = generation_;
    View view(new CustomEffectView(
        request.effect, request.state, nullptr,
        [this, generation](const QString& message) { viewFailed(generation, message); }));
    connect(view.get(), &CustomEffectView::started, this, [this, generation] { viewStarted(generation); });
    return view;
}

void EffectOverlay::show(const EffectHostMessages::Show& request) {
    hide();
    if (request.offscreenSize.isValid()) {
        View view = makeView(request);
        // Drawn like an overlay, but never put on a screen.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(request.offscreenSize);
        view->show();
        views_.push_back(std::move(view));
        screens_.append(nullptr);
        return;
    }
    for (const EffectHostMessages::ScreenPlace& place : request.screens) {
        QScreen* screen = screenFor(place);
        if (screen == nullptr) {
            continue;
        }
        View view = makeView(request);
        view->setWindowFlags(X11Overlay::windowFlags);
        view->setAttribute(Qt::WA_ShowWithoutActivating);
        view->setGeometry(screen->geometry());
        view->winId();
        view->windowHandle()->setScreen(screen);
        connect(screen, &QScreen::geometryChanged, view.get(),
                [v = view.get()](QRect geometry) { v->setGeometry(geometry); });
        X11Overlay::prepare(*view->windowHandle());
        view->show();
        keepOnTop_.add(*view->windowHandle());
        views_.push_back(std::move(view));
        screens_.append(screen);
    }
}

void EffectOverlay::update(const CustomEffectState& state) {
    for (const View& view : views_) {
        view->update(state);
    }
}

void EffectOverlay::hide() {
    ++generation_;
    started_ = 0;
    failed_ = false;
    for (const View& view : views_) {
        view->stop();
        if (QWindow* window = view->windowHandle()) {
            keepOnTop_.remove(*window);
        }
        view->hide();
    }
    views_.clear();
    screens_.clear();
}

QList<CustomEffectView*> EffectOverlay::views() const {
    QList<CustomEffectView*> list;
    for (const View& view : views_) {
        list.append(view.get());
    }
    return list;
}

void EffectOverlay::viewStarted(quint64 generation) {
    if (generation != generation_ || failed_) {
        return;
    }
    ++started_;
    if (started_ == static_cast<int>(views_.size())) {
        emit ready();
    }
}

void EffectOverlay::viewFailed(quint64 generation, const QString& message) {
    if (generation != generation_ || failed_) {
        return;
    }
    failed_ = true;
    // Every page of the show stops with the first failure.
    for (const View& view : views_) {
        view->stop();
    }
    emit failed(message);
}

void EffectOverlay::screenRemoved(QScreen* screen) {
    for (qsizetype i = screens_.size() - 1; i >= 0; --i) {
        if (screens_[i] == screen) {
            View& view = views_[static_cast<size_t>(i)];
            view->stop();
            if (QWindow* window = view->windowHandle()) {
                keepOnTop_.remove(*window);
            }
            view->hide();
            views_.erase(views_.begin() + i);
            screens_.removeAt(i);
        }
    }
}
