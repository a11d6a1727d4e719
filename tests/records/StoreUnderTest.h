#pragma once
// The databases the store is tested against: an SQLite file in a fresh folder, and a fresh
// database on a PostgreSQL server of the test program's own (started on first use, stopped when
// the program ends; the case is skipped when the server's programs are missing). RawSql reaches
// the same database beside the store, for fixtures the store would not make.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "records/PrivatePostgres.h"
#include "records/RecordStore.h"

namespace ostrel::testing {

enum class Backend { Sqlite, Postgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// One server for the whole program.
class PostgresEnvironment : public ::testing::Environment {
public:
    static PrivatePostgres* server() {
        if (!server_) server_ = std::make_unique<PrivatePostgres>();
        return server_.get();
    }
    void TearDown() override { server_.reset(); }

private:
    static inline std::unique_ptr<PrivatePostgres> server_;
};

// Runs SQL on a database, outside the store. Empty when it worked, else the error.
inline std::string RawSql(const std::string& url, const std::string& sql) {
    if (url.rfind("sqlite:", 0) == 0) {
        sqlite3* db = nullptr;
        std::string error;
        if (sqlite3_open(url.substr(7).c_str(), &db) != SQLITE_OK) error = sqlite3_errmsg(db);
        char* message = nullptr;
        if (error.empty() && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            error = message ? message : "failed";
        sqlite3_free(message);
        sqlite3_close(db);
        return error;
    }
    PGconn* connection = PQconnectdb(url.c_str());
    std::string error;
    if (PQstatus(connection) != CONNECTION_OK) {
        error = PQerrorMessage(connection);
    } else {
        PGresult* result = PQexec(connection, sql.c_str());
        if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK)
            error = PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(connection);
    return error;
}

// A fresh, empty database of the kind the test is run for.
class StoreUnderTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Sqlite) {
            url_ = "sqlite:" + folder_.file("records.sqlite");
            return;
        }
        PrivatePostgres* server = PostgresEnvironment::server();
        if (!server->error().empty()) GTEST_SKIP() << "no PostgreSQL server for this test: " << server->error();
        static int databases = 0;
        const std::string name = "records" + std::to_string(++databases);
        ASSERT_EQ(RawSql(server->url(), "CREATE DATABASE " + name), "");
        url_ = server->url(name);
    }

    std::unique_ptr<records::RecordStore> open() const {
        auto opened = records::OpenRecordStore(url_);
        EXPECT_TRUE(opened.ok()) << opened.error;
        return std::move(opened.value);
    }

    TempFolder folder_;
    std::string url_;
};

}  // namespace ostrel::testing
