#include "presence/JoinLink.h"

#include <benchmark/benchmark.h>

namespace {

// A 20 KB invitation: long HTML-ish notes full of links that are not meeting links, with the Teams link
// near the end, as Outlook writes them.
QString largeInvitation() {
    QString notes;
    int paragraph = 0;
    while (notes.size() < 20 * 1024) {
        notes += QStringLiteral("<p>Agenda item %1: see https://docs.example.com/d/%1/edit?usp=sharing and "
                                "<a href=\"https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2F"
                                "wiki.example.com%2Fpage%2F%1&amp;data=05\">the wiki</a>.</p>\n")
                     .arg(paragraph++);
    }
    notes +=
        QStringLiteral("<a href=\"https://teams.microsoft.com/l/meetup-join/19%3ameeting_abc%40thread.v2/0\">"
                       "Join the meeting now</a>");
    return notes;
}

void findInLargeInvitation(benchmark::State& state) {
    const QString notes = largeInvitation();
    for (auto _ : state) {
        auto link = JoinLink::find({std::nullopt, std::nullopt, notes});
        benchmark::DoNotOptimize(link);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * notes.size() * 2);
}
BENCHMARK(findInLargeInvitation)->Unit(benchmark::kMicrosecond);

} // namespace
