#pragma once

#include "cli/UsageError.h"
#include "common/Instant.h"

#include <QString>
#include <QStringList>
#include <optional>

// What `wendrel snapshot` draws of each view besides the tray icon: the data each view is shown over
// (the tray program's panel at a moment, the user's effects or log, or a demo), drawn by the picture
// fixtures beside the views.
namespace SnapshotViews {

struct Picture {
    QString out;
    bool dark = false;
    double scale = 1;
};

// The panel's content at `at`, over the demo calendar or the calendar sources (the setting when empty).
int panel(const Picture& picture, Instant at, bool demo, const QStringList& sources);
std::optional<UsageError> checkOnboardingState(const QString& state);
int onboarding(const Picture& picture, const QString& state);
// The custom effects window over the user's effects folder, or the examples with a failed edit.
int editor(const Picture& picture, bool demo);
std::optional<UsageError> checkSettingsState(const QString& state);
int settings(const Picture& picture, const QString& state);
std::optional<UsageError> checkReportPeriod(const QString& period);
// The report card of the period containing `at` (now by default), from the user's punctuality log.
int report(const Picture& picture, const QString& period, std::optional<Instant> at);

} // namespace SnapshotViews
