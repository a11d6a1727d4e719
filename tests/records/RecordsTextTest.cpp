// The texts around the records: database URLs (and their masked passwords), times, subscriber
// number ranges.

#include <gtest/gtest.h>

#include "records/RecordStore.h"
#include "records/RecordsUrl.h"

using namespace ostrel::records;

namespace {

TEST(RecordsUrl, NamesItsDatabase) {
    struct Case {
        std::string url;
        std::optional<RecordsBackend> backend;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"sqlite:/var/lib/ostrel/records.sqlite", RecordsBackend::Sqlite, "/var/lib/ostrel/records.sqlite"},
        {"sqlite:records.sqlite", RecordsBackend::Sqlite, "records.sqlite"},
        {"postgresql://line@db.local/records", RecordsBackend::Postgres, "postgresql://line@db.local/records"},
        {"postgres:///records?host=/run/pg", RecordsBackend::Postgres, "postgres:///records?host=/run/pg"},
        {"host=db.local dbname=records", RecordsBackend::Postgres, "host=db.local dbname=records"},
        {"sqlite:", std::nullopt, ""},
        {"records.sqlite", std::nullopt, ""},
        {"mysql://db/records", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"=x", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseRecordsUrl(c.url);
        ASSERT_EQ(parsed.has_value(), c.backend.has_value()) << c.url;
        if (!parsed) continue;
        EXPECT_EQ(parsed->backend, *c.backend) << c.url;
        EXPECT_EQ(parsed->target, c.target) << c.url;
    }
}

TEST(RecordsUrl, PasswordsAreMasked) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"postgresql://line:s3cr@t@db.local:5432/records", "postgresql://line:***@db.local:5432/records"},
        {"postgres://line:pw@db/records?sslmode=require", "postgres://line:***@db/records?sslmode=require"},
        {"postgresql://line@db/records?password=pw&sslmode=require",
         "postgresql://line@db/records?password=***&sslmode=require"},
        {"postgresql://db/records?sslmode=require&password=pw", "postgresql://db/records?sslmode=require&password=***"},
        {"host=db password=pw dbname=records", "host=db password=*** dbname=records"},
        {"host=db password = 'p w\\' x' dbname=records", "host=db password = *** dbname=records"},
        {"host=db dbname=records", "host=db dbname=records"},
        {"sqlite:/tmp/password=x.sqlite", "sqlite:/tmp/password=x.sqlite"},
    };
    for (const auto& [url, masked] : cases) EXPECT_EQ(MaskedRecordsUrl(url), masked) << url;
}

TEST(RecordTime, ReadsWhatItWritesAndRefusesTheRest) {
    const auto time = ParseRecordTime("2026-02-28T23:59:59.999Z");
    ASSERT_TRUE(time);
    EXPECT_EQ(RecordTimeText(*time), "2026-02-28T23:59:59.999Z");
    EXPECT_EQ(RecordTimeText(*ParseRecordTime("2026-12-13")), "2026-12-13T00:00:00.000Z");
    EXPECT_EQ(RecordTimeText(*ParseRecordTime("2026-12-13 07:05:00")), "2026-12-13T07:05:00.000Z");
    for (const char* bad : {"", "2026-13-01", "2026-02-30", "2026-12-13T24:00:00Z", "2026-12-13T07:05", "13.12.2026",
                            "2026-12-13T07:05:00+03:00", "2026-12-13T07:05:00.1Z"})
        EXPECT_FALSE(ParseRecordTime(bad)) << bad;
}

TEST(AcctnRangeText, IsTwoNumbersInOrder) {
    const auto range = ParseAcctnRange("1000-1999");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, 1000);
    EXPECT_EQ(range->last, 1999);
    EXPECT_TRUE(ParseAcctnRange("7-7"));
    for (const char* bad : {"", "1000", "1999-1000", "-5-10", "10-", "a-b", "10-20x", "10 - 20"})
        EXPECT_FALSE(ParseAcctnRange(bad)) << bad;
}

}  // namespace
