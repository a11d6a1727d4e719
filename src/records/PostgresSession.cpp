/*
 * Implements SqlSession over one libpq connection: statements run with text parameters and text
 * results, and transactions are plain BEGIN, COMMIT and ROLLBACK statements. inTransaction_
 * records whether one is open, so a broken connection is reset only between transactions.
 * OpenPostgresSession makes the connection with defaults the connection string may override, and
 * the session closes it when destroyed.
 */
#include "records/PostgresSession.h"

#include <libpq-fe.h>

#include "records/RecordTimings.h"

namespace ostrel::records {

namespace {

constexpr const char* kApplicationName = "ostrel";

// libpq's messages end in a newline; trailing newlines and spaces are stripped so a message fits
// on one line.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

class PostgresSession : public SqlSession {
public:
    explicit PostgresSession(PGconn* connection) : connection_(connection) {}
    ~PostgresSession() override { PQfinish(connection_); }

    SqlDialect dialect() const override { return SqlDialect::Postgres; }

    SqlResult run(const std::string& sql, const std::vector<std::string>& params) override {
        // A connection lost between transactions is made anew once; inside one the transaction
        // is lost anyway and its caller hears so.
        if (PQstatus(connection_) == CONNECTION_BAD && !inTransaction_) PQreset(connection_);
        std::vector<const char*> values;
        for (const std::string& p : params) values.push_back(p.c_str());
        // With no parameter types given the server infers each type from its use, which is why the
        // stores' statements cast their parameters; the final 0 asks for text results.
        PGresult* answer = PQexecParams(connection_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        SqlResult result;
        const ExecStatusType status = PQresultStatus(answer);
        if (status == PGRES_TUPLES_OK) {
            for (int r = 0; r < PQntuples(answer); ++r) {
                SqlRow row;
                for (int c = 0; c < PQnfields(answer); ++c)
                    row.emplace_back(PQgetvalue(answer, r, c), static_cast<std::size_t>(PQgetlength(answer, r, c)));
                result.rows.push_back(std::move(row));
            }
        } else if (status != PGRES_COMMAND_OK) {
            // A null answer means libpq could not build a result at all, so the connection's
            // message is the only one there is.
            result.error = Trimmed(answer ? PQresultErrorMessage(answer) : PQerrorMessage(connection_));
            if (result.error.empty()) result.error = Trimmed(PQerrorMessage(connection_));
        }
        PQclear(answer);
        return result;
    }

    std::string beginWrite(std::int64_t lockKey) override {
        if (std::string error = begin("BEGIN"); !error.empty()) return error;
        // Key 0 asks for no lock, only the transaction.
        if (lockKey == 0) return {};
        // The advisory lock is held until the transaction ends, so writers with the same key wait
        // for each other; if it cannot be taken the transaction is rolled back rather than left
        // open.
        std::string error = run("SELECT pg_advisory_xact_lock(CAST($1 AS BIGINT))", {std::to_string(lockKey)}).error;
        if (!error.empty()) rollback();
        return error;
    }
    std::string beginRead() override { return begin("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }

    std::string commit() override {
        // Cleared first: whatever COMMIT answers, no transaction is open afterwards.
        inTransaction_ = false;
        PGresult* answer = PQexec(connection_, "COMMIT");
        std::string error;
        if (PQresultStatus(answer) != PGRES_COMMAND_OK) {
            error = Trimmed(PQerrorMessage(connection_));
            if (error.empty()) error = "the commit failed";
        }
        // A transaction that had failed answers COMMIT with ROLLBACK: nothing was stored.
        else if (std::string(PQcmdStatus(answer)) != "COMMIT")
            error = "the server rolled the transaction back";
        PQclear(answer);
        return error;
    }
    void rollback() override {
        inTransaction_ = false;
        PQclear(PQexec(connection_, "ROLLBACK"));
    }

    std::string integrityCheck() override {
        // The server keeps its own files whole; this reads every row of every table and checks
        // that each image belongs to a job.
        const SqlResult counts = run(
            "SELECT (SELECT count(*) FROM jobs), (SELECT count(*) FROM job_images),"
            " (SELECT count(*) FROM job_images i WHERE NOT EXISTS (SELECT 1 FROM jobs j WHERE j.id = i.job_id)),"
            " (SELECT count(*) FROM acctn_reservations)",
            {});
        if (!counts.ok()) return counts.error;
        // Column 2 counts images whose job is missing; the other counts are there to make the
        // server read each table.
        if (counts.rows.empty() || counts.rows[0][2] != "0") return "images without their job were found";
        return {};
    }

private:
    std::string begin(const char* statement) {
        std::string error = run(statement, {}).error;
        // A failed BEGIN leaves no transaction open, so a later run may still reset the
        // connection.
        inTransaction_ = error.empty();
        return error;
    }

    PGconn* connection_;
    bool inTransaction_ = false;
};

}  // namespace

PostgresOpened OpenPostgresSession(const std::string& conninfo) {
    // Earlier pairs are defaults: what the connection string names itself wins.
    const std::string timeout = std::to_string(kPostgresConnectTimeoutS);
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {timeout.c_str(), kApplicationName, conninfo.c_str(), nullptr};
    // Passing 1 makes libpq expand the dbname value as a full connection string or URI rather than
    // a plain database name.
    PGconn* connection = PQconnectdbParams(keys, values, 1);
    if (!connection) return {nullptr, "out of memory"};
    if (PQstatus(connection) != CONNECTION_OK) {
        std::string error = Trimmed(PQerrorMessage(connection));
        PQfinish(connection);
        return {nullptr, error};
    }
    // Notices (such as "relation already exists, skipping") are not for the user's terminal.
    PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
    return {std::make_unique<PostgresSession>(connection), {}};
}

}  // namespace ostrel::records
