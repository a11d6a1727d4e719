#pragma once
// A connection to a PostgreSQL server through libpq.

#include <memory>
#include <string>

#include "records/SqlSession.h"

namespace ostrel::records {

struct PostgresOpened {
    std::unique_ptr<SqlSession> session;
    std::string error;  // without the connection string (it may hold a password)
};

PostgresOpened OpenPostgresSession(const std::string& conninfo);

}  // namespace ostrel::records
