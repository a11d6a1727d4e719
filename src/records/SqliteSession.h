#pragma once
// A connection to an SQLite file: WAL journal, full sync at every commit, a busy time-out so that
// several processes take turns.

#include <memory>
#include <string>

#include "records/SqlSession.h"

namespace ostrel::records {

struct SqliteOpened {
    std::unique_ptr<SqlSession> session;
    std::string error;
};

// Makes the file (and its folder) when missing; never follows a link at the file's name.
SqliteOpened OpenSqliteSession(const std::string& path);

}  // namespace ostrel::records
