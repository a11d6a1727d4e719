// The store against real databases: what goes in comes back, the history's filters, the images'
// counts and the subscriber numbers, the same for SQLite and PostgreSQL.

#include <gmock/gmock.h>

#include <functional>
#include <set>
#include <thread>

#include "records/StoreUnderTest.h"

using namespace ostrel::records;
using namespace ostrel::testing;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

const RecordClock::time_point kMorning = *ParseRecordTime("2026-12-13T08:00:00.125Z");

// A job on the button at `location`; `minute` orders the jobs in time.
JobRecord Job(const std::string& location, const std::string& acctn, int exitCode, int minute) {
    JobRecord r;
    r.kind = JobKind::Station;
    r.startedAt = kMorning + std::chrono::minutes(minute);
    r.endedAt = r.startedAt + 42'250ms;
    r.host = "line-1";
    r.user = "tech";
    r.location = location;
    r.port = "/dev/ttyACM0";
    r.model = "OST-2";
    r.hardware = "2.1";
    r.acctn = acctn;
    r.versionBefore = "1.4.2";
    r.versionAfter = "1.5.0";
    r.bootVersion = "0.9.1";
    r.settingsFile = "лето.ini";  // names are UTF-8
    r.settingsSha256 = std::string(64, 'a');
    r.images = {{"main-1.5.0.bin", std::string(64, 'b')}, {"radio.bin", std::string(64, 'c')}};
    r.backupFile = "backup/" + location + ".ini";
    r.result = exitCode == 0 ? "done" : "no answer";
    r.exitCode = exitCode;
    r.reason = exitCode == 0 ? "" : "the button did not answer; it's \"gone\"";
    r.seconds = 42.25;
    return r;
}

std::vector<std::int64_t> Ids(const std::vector<JobRecord>& records) {
    std::vector<std::int64_t> ids;
    for (const JobRecord& r : records) ids.push_back(r.id);
    return ids;
}

using RecordStoreTest = StoreUnderTest;

TEST_P(RecordStoreTest, EveryFieldComesBackAsStored) {
    auto store = open();
    ASSERT_TRUE(store);
    JobRecord stored = Job("1-1.2", "1234", 3, 0);
    const auto added = store->add(stored);
    ASSERT_TRUE(added.ok()) << added.error;
    stored.id = added.value;
    JobRecord plain;  // every text empty, no image
    plain.kind = JobKind::Update;
    plain.result = "done";
    plain.id = store->add(plain).value;

    // Read by a second connection, as another station would.
    auto other = open();
    const auto history = other->history({});
    ASSERT_TRUE(history.ok()) << history.error;
    ASSERT_EQ(history.value.size(), 2u);
    EXPECT_EQ(history.value[0], plain);
    EXPECT_EQ(history.value[1], stored);
}

TEST_P(RecordStoreTest, HistoryFiltersNewestFirst) {
    auto store = open();
    ASSERT_TRUE(store);
    std::vector<std::int64_t> ids;
    for (const JobRecord& job : {Job("1-1.1", "1000", 0, 0), Job("1-1.2", "1001", 2, 10), Job("1-1.1", "1000", 4, 20),
                                 Job("1-1.3", "1002", 0, 30)})
        ids.push_back(store->add(job).value);
    JobRecord other = Job("1-1.4", "1003", 0, 40);
    other.images = {{"main-1.6.0.bin", std::string(64, 'd')}};
    ids.push_back(store->add(other).value);

    struct Case {
        const char* what;
        std::function<void(HistoryFilter&)> set;
        std::vector<std::int64_t> expected;
    };
    const std::vector<Case> cases = {
        {"all", [](HistoryFilter&) {}, {ids[4], ids[3], ids[2], ids[1], ids[0]}},
        {"acctn", [](HistoryFilter& f) { f.acctn = "1000"; }, {ids[2], ids[0]}},
        {"location", [](HistoryFilter& f) { f.location = "1-1.3"; }, {ids[3]}},
        {"since", [](HistoryFilter& f) { f.since = kMorning + 20min; }, {ids[4], ids[3], ids[2]}},
        {"since a day", [](HistoryFilter& f) { f.since = ParseRecordTime("2026-12-14"); }, {}},
        {"failed", [](HistoryFilter& f) { f.failedOnly = true; }, {ids[2], ids[1]}},
        {"failed at a location", [](HistoryFilter& f) { f.location = "1-1.1", f.failedOnly = true; }, {ids[2]}},
        {"image", [](HistoryFilter& f) { f.imageSha256 = std::string(64, 'd'); }, {ids[4]}},
        {"limit", [](HistoryFilter& f) { f.limit = 2; }, {ids[4], ids[3]}},
        {"nothing matches", [](HistoryFilter& f) { f.acctn = "9999"; }, {}},
    };
    for (const Case& c : cases) {
        HistoryFilter filter;
        c.set(filter);
        const auto history = store->history(filter);
        ASSERT_TRUE(history.ok()) << history.error;
        EXPECT_EQ(Ids(history.value), c.expected) << c.what;
    }
    // The images travel with every record, also under a limit.
    HistoryFilter newest;
    newest.limit = 1;
    const auto limited = store->history(newest);
    ASSERT_EQ(limited.value.size(), 1u);
    EXPECT_EQ(limited.value[0].images, other.images);
}

TEST_P(RecordStoreTest, ImagesAreCountedByContentAndButton) {
    auto store = open();
    ASSERT_TRUE(store);
    const std::string good(64, 'b'), radio(64, 'c');
    store->add(Job("1-1.1", "", 0, 0));
    store->add(Job("1-1.1", "", 0, 1));  // the same button again
    store->add(Job("1-1.2", "", 0, 2));
    store->add(Job("1-1.3", "", 5, 3));  // failed: a job, not a button that got it
    JobRecord renamed = Job("1-1.4", "", 0, 4);
    renamed.images = {{"main-renamed.bin", good}};
    store->add(renamed);

    const auto usage = store->imageUsage();
    ASSERT_TRUE(usage.ok()) << usage.error;
    ASSERT_EQ(usage.value.size(), 2u);
    EXPECT_EQ(usage.value[0].sha256, good);
    EXPECT_THAT(usage.value[0].names, ElementsAre("main-1.5.0.bin", "main-renamed.bin"));
    EXPECT_EQ(usage.value[0].buttons, 3);
    EXPECT_EQ(usage.value[0].jobs, 5);
    EXPECT_EQ(usage.value[1].sha256, radio);
    EXPECT_EQ(usage.value[1].buttons, 2);
    EXPECT_EQ(usage.value[1].jobs, 4);
}

TEST_P(RecordStoreTest, SubscriberNumbersAreHandedOutOnceAndReleased) {
    auto store = open();
    ASSERT_TRUE(store);
    // 1001 went to a button by a plain write: the station must not hand it out again.
    store->add(Job("1-9.9", "1001", 0, 0));
    // A failed job does not take its number.
    store->add(Job("1-9.8", "1002", 7, 1));
    const AcctnRange range = *ParseAcctnRange("1000-1003");

    EXPECT_EQ(store->reserveAcctn(range, "1-1.1").value, 1000);
    EXPECT_EQ(store->reserveAcctn(range, "1-1.2").value, 1002);
    EXPECT_EQ(store->reserveAcctn(range, "1-1.3").value, 1003);
    const auto full = store->reserveAcctn(range, "1-1.4");
    EXPECT_FALSE(full.ok());
    EXPECT_THAT(full.error, ::testing::HasSubstr("every number of 1000-1003 is taken"));

    // Nothing was written to the button that had 1002: it goes back and is the next one handed out.
    ASSERT_TRUE(store->releaseAcctn(1002).ok());
    EXPECT_EQ(store->reserveAcctn(range, "1-1.5").value, 1002);

    // A button keeps a low number as four digits: the write that gave "0007" took 7.
    store->add(Job("1-9.7", "0007", 0, 0));
    EXPECT_EQ(store->reserveAcctn(*ParseAcctnRange("7-8"), "1-1.6").value, 8);

    struct Owner {
        const char* acctn;
        std::optional<std::string> location;
    };
    for (const Owner& o : std::vector<Owner>{{"1001", "1-9.9"}, {"1000", "1-1.1"}, {"1002", "1-1.5"}, {"1500", {}},
                                             {"not a number", {}}}) {
        const auto owner = store->acctnOwner(o.acctn);
        ASSERT_TRUE(owner.ok()) << owner.error;
        EXPECT_EQ(owner.value ? std::optional(owner.value->location) : std::nullopt, o.location) << o.acctn;
    }
}

// Jobs that end together share a commit; a record the database refuses (PostgreSQL takes no text
// that is not UTF-8) fails alone, and every other one is stored with an id of its own.
TEST_P(RecordStoreTest, JobsEndingTogetherAreEachStoredOrRefusedOnTheirOwn) {
    auto store = open();
    ASSERT_TRUE(store);
    constexpr int kJobs = 24;
    constexpr int kBadJob = 13;
    std::vector<StoreAnswer<std::int64_t>> answers(kJobs);
    std::vector<std::thread> jobs;
    for (int job = 0; job < kJobs; ++job)
        jobs.emplace_back([&, job] {
            JobRecord record = Job("1-1." + std::to_string(job), "", 0, job);
            if (job == kBadJob) record.reason = "\xff\xfe not text";
            answers[static_cast<std::size_t>(job)] = store->add(record);
        });
    for (std::thread& job : jobs) job.join();

    const bool badRefused = GetParam() == Backend::Postgres;
    std::set<std::int64_t> ids;
    for (int job = 0; job < kJobs; ++job) {
        const auto& answer = answers[static_cast<std::size_t>(job)];
        if (job == kBadJob && badRefused) {
            EXPECT_THAT(answer.error, ::testing::HasSubstr("cannot store the record in the records database"));
            continue;
        }
        ASSERT_TRUE(answer.ok()) << job << ": " << answer.error;
        ids.insert(answer.value);
    }
    const auto history = store->history({});
    ASSERT_TRUE(history.ok()) << history.error;
    EXPECT_EQ(ids.size(), history.value.size());
    for (const JobRecord& r : history.value) {
        EXPECT_TRUE(ids.count(r.id)) << r.id;
        EXPECT_EQ(r.location, "1-1." + std::to_string(r.startedAt == kMorning ? 0 : (r.startedAt - kMorning) / 1min));
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, RecordStoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

}  // namespace
