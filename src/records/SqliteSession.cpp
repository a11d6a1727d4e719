#include "records/SqliteSession.h"

#include <sqlite3.h>

#include <filesystem>

#include "records/RecordTimings.h"

namespace ostrel::records {

namespace {

class SqliteSession : public SqlSession {
public:
    explicit SqliteSession(sqlite3* db) : db_(db) {}
    // The session owns the handle from construction on, so a session dropped on an early return in
    // OpenSqliteSession closes the database through this destructor.
    ~SqliteSession() override { sqlite3_close_v2(db_); }

    SqlDialect dialect() const override { return SqlDialect::Sqlite; }

    SqlResult run(const std::string& sql, const std::vector<std::string>& params) override {
        SqlResult result;
        sqlite3_stmt* statement = nullptr;
        // On a failed prepare the statement stays null, so there is nothing to finalize and the
        // message is the connection's last error.
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
            return {{}, message()};
        for (std::size_t n = 0; n < params.size(); ++n) {
            // Parameters are matched by name: params[0] binds to $1, params[1] to $2. A name the
            // statement never uses gives index 0 and that value is skipped. SQLITE_TRANSIENT makes
            // SQLite copy the text, so params need not outlive the loop.
            const int index = sqlite3_bind_parameter_index(statement, ("$" + std::to_string(n + 1)).c_str());
            if (index > 0)
                sqlite3_bind_text(statement, index, params[n].data(), static_cast<int>(params[n].size()),
                                  SQLITE_TRANSIENT);
        }
        int step = SQLITE_ROW;
        // Any step result other than SQLITE_ROW ends the loop, and only SQLITE_DONE counts as
        // success.
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            SqlRow row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // An SQL NULL gives a null pointer and becomes an empty string. The byte count is
                // read after the text, so it is the length of the text form, and embedded zero
                // bytes are kept.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row.emplace_back(text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                                      : std::string());
            }
            result.rows.push_back(std::move(row));
        }
        // Rows read before a failed step stay in the result alongside the error, so callers must
        // check ok() before trusting rows.
        if (step != SQLITE_DONE) result.error = message();
        sqlite3_finalize(statement);
        return result;
    }

    // BEGIN IMMEDIATE takes the write lock at once, so a writer waits under the busy time-out here
    // rather than failing partway through. The lock key is ignored because every SQLite writer
    // already takes turns.
    std::string beginWrite(std::int64_t) override { return run("BEGIN IMMEDIATE", {}).error; }
    std::string beginRead() override { return run("BEGIN", {}).error; }
    std::string commit() override {
        std::string error = run("COMMIT", {}).error;
        // A commit that failed may leave the transaction open; end it so the next one can start.
        if (!error.empty()) rollback();
        return error;
    }
    void rollback() override {
        // Autocommit is on outside a transaction, so nothing is sent when SQLite has already ended
        // the transaction or none began.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    std::string integrityCheck() override {
        const SqlResult check = run("PRAGMA integrity_check", {});
        if (!check.ok()) return check.error;
        // A healthy database answers with a single row "ok". Otherwise each row is one problem,
        // and the rows are joined with "; ".
        if (check.rows.size() == 1 && check.rows[0][0] == "ok") return {};
        std::string problems;
        for (const SqlRow& row : check.rows) problems += (problems.empty() ? "" : "; ") + row[0];
        return "the integrity check found: " + problems;
    }

private:
    std::string message() const { return sqlite3_errmsg(db_); }

    sqlite3* db_;
};

// When expected is non-empty, the first column of the first row must equal it. An empty answer is
// reported as "nothing".
std::string Pragma(SqlSession& session, const std::string& pragma, const std::string& expected) {
    const SqlResult answer = session.run("PRAGMA " + pragma, {});
    if (!answer.ok()) return answer.error;
    if (!expected.empty() && (answer.rows.empty() || answer.rows[0][0] != expected))
        return "PRAGMA " + pragma + " gave " + (answer.rows.empty() ? std::string("nothing") : answer.rows[0][0]);
    return {};
}

}  // namespace

SqliteOpened OpenSqliteSession(const std::string& path) {
    const std::string name = "the records database " + path;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, so no folder is made. An existing folder is not an
    // error.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) return {nullptr, "cannot make the folder of " + name + ": " + ec.message()};
    sqlite3* db = nullptr;
    // NOMUTEX means the connection does no locking between threads, so it must not be used from
    // two threads at once. NOFOLLOW refuses a symbolic link at the file's name.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // db stays null only when SQLite could not allocate it. Otherwise the handle carries the
        // message and must still be closed.
        std::string error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return {nullptr, "cannot open " + name + ": " + error};
    }
    // A file without write permission opens for reading only; records could not be stored.
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        return {nullptr, "cannot open " + name + " for writing: the file is read-only"};
    }
    sqlite3_busy_timeout(db, kSqliteBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    auto session = std::make_unique<SqliteSession>(db);
    for (const auto& [pragma, expected] : {std::pair<std::string, std::string>{"journal_mode=WAL", "wal"},
                                           {"synchronous=FULL", ""},
                                           {"foreign_keys=ON", ""}})
        if (std::string error = Pragma(*session, pragma, expected); !error.empty())
            return {nullptr, "cannot open " + name + ": " + error};
    return {std::move(session), {}};
}

}  // namespace ostrel::records
