#pragma once

#include "service/sqlite_database.h"
#include "support/error.h"

namespace skelmar::service {

// Sets the connection up (WAL journal, commits synced to disk) and makes sure the database holds
// this service's tables: creates them in an empty database (then true: a fresh start), accepts
// them as they are otherwise (false). Fails on a file that is not a database, or a database of
// another program or another version of this schema.
Result<bool> prepareSchema(Database& db);

}  // namespace skelmar::service
