#pragma once
// The tables of the records and the steps from one schema version to the next, the same for SQLite
// and PostgreSQL.

#include <string>

#include "records/SqlSession.h"

namespace ostrel::records {

// Makes the schema or brings an older one up to date, in one transaction. An error names the
// database (`name`), also when its schema is newer than this program's.
std::string MigrateSchema(SqlSession& session, const std::string& name);

}  // namespace ostrel::records
