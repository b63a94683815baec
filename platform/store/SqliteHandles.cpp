#include "platform/store/SqliteHandles.h"

#include <sqlite3.h>

void SqliteConnectionClose::operator()(sqlite3* connection) const
{
    // close_v2 never fails with SQLITE_BUSY: the handle goes away once its
    // statements are finalized, whichever order unique_ptrs are destroyed in.
    sqlite3_close_v2(connection);
}

void SqliteStatementFinalize::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

StatementUse::~StatementUse()
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}
