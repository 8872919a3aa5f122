#include "onboarding/ui/OnboardingWindowController.h"

#include "onboarding/ui/views/OnboardingViews.h"
#include "ui/QmlEngineSetup.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

namespace {

constexpr QSize windowSize(520, 560);

} // namespace

OnboardingWindowController::OnboardingWindowController(ModelFactory makeModel, QObject* parent)
    : QObject(parent)
    , makeModel_(std::move(makeModel)) {}

OnboardingWindowController::~OnboardingWindowController() {
    // A window being deleted reports itself hidden from its base class's destructor: not to us any more.
    if (QQuickView* window = window_.data()) {
        window->disconnect(this);
        delete window;
    }
    delete model_.data();
}

void OnboardingWindowController::show(Step step) {
    drop();
    model_ = makeModel_(step == Step::calendar ? OnboardingModel::Step::calendar
                                               : OnboardingModel::Step::accessibility)
                 .release();

    auto* window = new QQuickView;
    window_ = window;
    setUpQmlEngine(*window->engine());
    window->setTitle(QStringLiteral("Wendrel"));
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    window->setMinimumSize(windowSize);
    window->setMaximumSize(windowSize);
    window->resize(windowSize);
    window->setInitialProperties({
        {QStringLiteral("model"), QVariant::fromValue(static_cast<QObject*>(model_.data()))},
        {QStringLiteral("homeFolder"), QDir::homePath()},
    });
    window->setSource(OnboardingViews::viewSource());
    for (const QQmlError& error : window->errors()) {
        qWarning("wendrel: onboarding view: %s", qPrintable(error.toString()));
    }
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            drop();
        }
    });
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        window->setPosition(available.center() - QPoint(windowSize.width() / 2, windowSize.height() / 2));
    }
    window->show();
    window->raise();
    window->requestActivate();
}

void OnboardingWindowController::close() {
    drop();
}

void OnboardingWindowController::drop() {
    if (QQuickView* window = window_.data()) {
        window_.clear();
        window->disconnect(this);
        window->hide();
        window->deleteLater();
    }
    if (OnboardingModel* model = model_.data()) {
        model_.clear();
        model->deleteLater();
    }
}
