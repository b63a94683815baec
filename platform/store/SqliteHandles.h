#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Owning handles for SQLite objects, so that no path out of a function leaks a
// connection or leaves a statement unfinalized.

struct SqliteConnectionClose {
    void operator()(sqlite3* connection) const;
};

struct SqliteStatementFinalize {
    void operator()(sqlite3_stmt* statement) const;
};

using SqliteConnection = std::unique_ptr<sqlite3, SqliteConnectionClose>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalize>;

// One use of a cached statement. Resetting at the end of every use releases the
// read snapshot it holds (which would otherwise pin the WAL) and drops bindings
// that point into the caller's strings.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement(statement) {}
    ~StatementUse();
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement;
};
