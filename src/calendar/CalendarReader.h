#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>
#include <memory>

class CalendarStore;

// Asks a calendar store on a thread of its own, one query after another, so that reading files, parsing
// them and expanding their rules never holds up the thread that asks. The answers arrive on the thread
// that made the reader. The store must outlive the reader; destroying the reader waits for the query
// under way and drops those still waiting.
class CalendarReader final {
public:
    explicit CalendarReader(CalendarStore& store);
    ~CalendarReader();
    CalendarReader(const CalendarReader&) = delete;
    CalendarReader& operator=(const CalendarReader&) = delete;

    // Runs `query` with the store on the reader's thread, then `answer` with its result on the reader's
    // own thread, unless `receiver` is gone by then.
    template <typename Result>
    void read(QObject* receiver, std::function<Result(CalendarStore&)> query,
              std::function<void(Result)> answer) {
        post(receiver, [query = std::move(query), answer = std::move(answer)](CalendarStore& store) {
            auto result = std::make_shared<Result>(query(store));
            return std::function<void()>([answer, result] { answer(std::move(*result)); });
        });
    }

private:
    using Job = std::function<std::function<void()>(CalendarStore&)>;
    void post(QObject* receiver, Job job);

    CalendarStore& store_;
    QThread thread_;
    // The context of the queries, on thread_.
    QObject* worker_;
    // The context of the answers, on the reader's own thread.
    QObject inbox_;
};
