#pragma once

#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingWindow.h"

#include <QObject>
#include <QPointer>
#include <QQuickView>
#include <functional>
#include <memory>

// The first-run window: a 520 × 560 point window showing the onboarding view over a model made for the
// step asked for, centred on the primary screen and brought forward. It goes when finishing closes it
// or when the user closes it; then "onboardingDone" stays as it was, so the next launch asks again.
class OnboardingWindowController final : public QObject, public OnboardingWindow {
    Q_OBJECT
public:
    using ModelFactory = std::function<std::unique_ptr<OnboardingModel>(OnboardingModel::Step)>;

    explicit OnboardingWindowController(ModelFactory makeModel, QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    void show(Step step) override;
    void close() override;

    // While the window is open.
    QQuickView* window() const { return window_; }
    OnboardingModel* model() const { return model_; }

private:
    // The window and model go once the event that closed them has been handled: a button of the view
    // may be what closes it.
    void drop();

    ModelFactory makeModel_;
    QPointer<QQuickView> window_;
    QPointer<OnboardingModel> model_;
};
