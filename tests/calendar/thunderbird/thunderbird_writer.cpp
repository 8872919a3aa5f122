// Stands in for a running Thunderbird in the tests: keeps a calendar database open in write-ahead-log
// mode and adds an event in a write transaction that it holds open until told to commit.
//
// thunderbird_writer DATABASE: prints "holding" once the change is written but not committed, commits on
// the first line read from standard input and prints "committed", then keeps the database open until
// standard input closes.
#include <cstdio>
#include <iostream>
#include <sqlite3.h>
#include <string>

namespace {

bool execute(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "thunderbird_writer: %s\n", error);
        sqlite3_free(error);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: thunderbird_writer DATABASE\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK) {
        return 1;
    }
    // 2025-03-21 12:00 to 13:00 UTC, in microseconds.
    const bool holding =
        execute(db, "PRAGMA journal_mode=WAL") && execute(db, "BEGIN IMMEDIATE") &&
        execute(db,
                "INSERT INTO cal_events (cal_id, id, title, flags, event_start, event_end, "
                "event_start_tz, event_end_tz) VALUES ('work', 'added@example.com', 'Added while open', 0, "
                "1742558400000000, 1742562000000000, 'UTC', 'UTC')");
    if (!holding) {
        return 1;
    }
    std::cout << "holding" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    if (!execute(db, "COMMIT")) {
        return 1;
    }
    std::cout << "committed" << std::endl;
    while (std::getline(std::cin, line)) {
    }
    sqlite3_close(db);
    return 0;
}
