#pragma once

#include "customeffects/CustomEffectStore.h"
#include "effecthost/CustomEffectView.h"

#include <QColor>
#include <QElapsedTimer>
#include <QStringList>
#include <QVariant>
#include <memory>

// One effect running in a shown view, as an overlay would run it, with the failures it reported.
class EffectRun {
public:
    explicit EffectRun(const QString& source, const CustomEffectState& state = warning(60.0),
                       const QString& id = QStringLiteral("test-effect"));
    ~EffectRun();

    // A warning two minutes long with secondsLeft to go, in orange.
    static CustomEffectState warning(double secondsLeft);
    static CustomEffectState critical(double intensity, const QColor& color);
    // The fixture's text with each placeholder replaced.
    static QString fixture(const QString& name, const QList<std::pair<QString, QString>>& replacements = {});

    // Starts the web engine with one clean page, so that the first page of a test does not carry the
    // engine's start-up against the six seconds a page has to start.
    static void warmUp();
    // The store the views of the tests record their failures in, in a temporary folder.
    static CustomEffectStore& store();

    CustomEffectView& view() { return *view_; }
    const QStringList& failures() const { return failures_; }
    // Seconds from creating the view to the first reported failure; negative while there is none.
    double failedAfter() const { return failedAfter_; }
    double secondsSinceCreation() const { return static_cast<double>(sinceCreation_.elapsed()) / 1000.0; }

    // Runs a script in the page and returns its result; an invalid value when the page does not answer
    // within five seconds or is gone.
    QVariant evaluate(const QString& script);

private:
    std::unique_ptr<CustomEffectView> view_;
    QStringList failures_;
    double failedAfter_ = -1.0;
    QElapsedTimer sinceCreation_;
};
