#include "calendar/JoinLink.h"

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

// Texts a hostile invitation can hold, of the size given in kilobytes: a link followed by closing
// brackets, and a description of bare "https://" fragments.
QString closingBrackets(qsizetype kilobytes) {
    return QStringLiteral("https://zoom.us/j/123") + QString(kilobytes * 1024, u')');
}

QString schemeFragments(qsizetype kilobytes) {
    QString text;
    while (text.size() < kilobytes * 1024) {
        text += QStringLiteral("https://");
    }
    return text;
}

QString schemeRun(qsizetype kilobytes) {
    return QString(kilobytes * 1024, u'a') + QStringLiteral(":/ https://zoom.us/j/123");
}

template <QString (*makeText)(qsizetype)> void findInHostileText(benchmark::State& state) {
    const QString notes = makeText(state.range(0));
    for (auto _ : state) {
        auto link = JoinLink::find({std::nullopt, std::nullopt, notes});
        benchmark::DoNotOptimize(link);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * notes.size() * 2);
}
BENCHMARK(findInHostileText<closingBrackets>)->Arg(16)->Arg(130)->Unit(benchmark::kMillisecond);
BENCHMARK(findInHostileText<schemeFragments>)->Arg(64)->Arg(1024)->Arg(5120)->Unit(benchmark::kMillisecond);
BENCHMARK(findInHostileText<schemeRun>)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace
