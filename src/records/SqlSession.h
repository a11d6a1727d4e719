#pragma once
// The little the record store needs from a database connection. Statements use $1, $2, ... for
// their parameters (both SQLite and PostgreSQL read them); every value goes in and comes out as text.

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::records {

enum class SqlDialect { Sqlite, Postgres };

using SqlRow = std::vector<std::string>;  // a NULL reads as ""

struct SqlResult {
    std::vector<SqlRow> rows;
    std::string error;
    bool ok() const { return error.empty(); }
};

class SqlSession {
public:
    virtual ~SqlSession() = default;
    virtual SqlDialect dialect() const = 0;
    virtual SqlResult run(const std::string& sql, const std::vector<std::string>& params = {}) = 0;
    // Starts a transaction that writes; writers with the same lock key take turns (SQLite: every
    // writer does; PostgreSQL: an advisory lock held until the end).
    // lockKey 0 takes no lock besides the transaction's own.
    virtual std::string beginWrite(std::int64_t lockKey) = 0;
    // Starts a transaction that only reads: its statements see one state of the database.
    virtual std::string beginRead() = 0;
    // Empty only when the transaction is committed.
    virtual std::string commit() = 0;
    virtual void rollback() = 0;
    virtual std::string integrityCheck() = 0;
};

}  // namespace ostrel::records
