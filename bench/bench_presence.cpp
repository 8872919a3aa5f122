// The presence probe's logic over a scripted desktop: one snapshot of 20 running applications with 10
// windows each, and the title similarity of two 200-character titles. The desktop answers at once, so
// the figures are the logic's own cost; a real desktop adds its round trips to the applications.
#include "fakes/FakePresenceBackend.h"
#include "presence/MeetingPresence.h"

#include <benchmark/benchmark.h>

namespace {

// An application window with a small element tree: a toolbar of buttons and a content panel of labels.
std::shared_ptr<FakeElement> window(const QString& title) {
    auto root = FakeElement::titled(title);
    root->elementSize = QSizeF(1280, 800);
    auto toolbar = root->add(std::make_shared<FakeElement>());
    for (int i = 0; i < 5; ++i) {
        toolbar->add(FakeElement::identified(QStringLiteral("button.%1").arg(i)));
    }
    auto content = root->add(std::make_shared<FakeElement>());
    for (int i = 0; i < 5; ++i) {
        content->add(FakeElement::titled(QStringLiteral("Label %1").arg(i)));
    }
    return root;
}

void addApp(FakePresenceBackend& desktop, const QString& name, const QString& titlePrefix) {
    FakePresenceBackend::App& app = desktop.addApp(name);
    for (int i = 0; i < 10; ++i) {
        app.windows.push_back(
            window(QStringLiteral("%1 %2 - window title of ordinary length").arg(titlePrefix).arg(i)));
    }
}

// Every kind of application the probe knows, in a call where it can be: Zoom with its meeting window
// and topic, a Teams call, Meet tabs among other tabs, Webex and Slack deciding by the microphone.
void fillDesktop(FakePresenceBackend& desktop) {
    addApp(desktop, QStringLiteral("zoom"), QStringLiteral("Zoom Workplace"));
    auto meeting = FakeElement::identified(QStringLiteral("zm.meeting.window.main"));
    std::shared_ptr<FakeElement> parent = meeting;
    for (int depth = 0; depth < 5; ++depth) {
        parent = parent->add(std::make_shared<FakeElement>());
        parent->add(FakeElement::titled(QStringLiteral("Sibling")));
    }
    parent->add(FakeElement::identified(QStringLiteral("MeetingTopBarInfoButton")))->descriptionText =
        QStringLiteral("Quarterly planning");
    desktop.apps.back().windows.back() = meeting;

    addApp(desktop, QStringLiteral("teams-for-linux"), QStringLiteral("Chat |"));
    desktop.apps.back().windows.back()->titleText = QStringLiteral("Weekly sync | Contoso | Microsoft Teams");
    addApp(desktop, QStringLiteral("webex"), QStringLiteral("Webex"));
    addApp(desktop, QStringLiteral("slack"), QStringLiteral("Slack - Acme"));
    for (const QString& browser : MeetingPresence::browserAppNames) {
        addApp(desktop, browser, QStringLiteral("Inbox - Mail"));
    }
    desktop.apps.back().windows.back()->titleText = QStringLiteral("Meet - abc-defg-hij - Opera");
    addApp(desktop, QStringLiteral("soffice.bin"), QStringLiteral("deck.odp - LibreOffice Impress"));
    while (desktop.apps.size() < 20) {
        addApp(desktop, QStringLiteral("chromium"), QStringLiteral("Documentation"));
    }
    desktop.microphone = true;
}

void snapshotOfTwentyApplications(benchmark::State& state) {
    FakePresenceBackend desktop;
    fillDesktop(desktop);
    std::size_t windows = 0;
    for (const auto& app : desktop.apps) {
        windows += app.windows.size();
    }
    for (auto _ : state) {
        MeetingPresence::Snapshot snapshot = MeetingPresence::snapshot(desktop);
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["applications"] = static_cast<double>(desktop.apps.size());
    state.counters["windows"] = static_cast<double>(windows);
}
BENCHMARK(snapshotOfTwentyApplications)->Unit(benchmark::kMicrosecond);

QString title200(const QString& words) {
    QString title;
    while (title.size() < 200) {
        title += words;
    }
    return title.left(200);
}

void titlesMatch200Characters(benchmark::State& state) {
    const bool similar = state.range(0) != 0;
    const QString meeting =
        title200(QStringLiteral("Réunion trimestrielle de planification — équipe produit "));
    const QString call =
        similar ? title200(QStringLiteral("REUNION trimestrielle de planificatoin - equipe produit "))
                : title200(QStringLiteral("Sprint retrospective with the platform group, part two "));
    bool matched = false;
    for (auto _ : state) {
        matched = MeetingPresence::titlesMatch(meeting, call);
        benchmark::DoNotOptimize(matched);
    }
    state.SetLabel(matched ? "match" : "no match");
}
BENCHMARK(titlesMatch200Characters)->Arg(1)->Arg(0)->ArgName("similar")->Unit(benchmark::kMicrosecond);

// The folding step alone, to tell it apart from the distance.
void normalize200Characters(benchmark::State& state) {
    const QString title =
        title200(QStringLiteral("Réunion trimestrielle de planification — équipe produit "));
    for (auto _ : state) {
        QString folded = MeetingPresence::normalize(title);
        benchmark::DoNotOptimize(folded);
    }
}
BENCHMARK(normalize200Characters)->Unit(benchmark::kMicrosecond);

} // namespace
