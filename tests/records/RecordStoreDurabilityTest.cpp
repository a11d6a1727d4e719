// What the records must survive: older and newer schemas, several processes handing out numbers at
// once, a writer killed at any moment, a disk that fills up, a server that goes away, and
// databases that cannot be opened at all.

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>
#include <set>

#include "records/StoreUnderTest.h"

using namespace ostrel::records;
using namespace ostrel::testing;
using ::testing::HasSubstr;

namespace {

// The first schema version as it shipped, with one job and its image in it.
std::string FirstVersionDatabase(Backend backend) {
    const std::string id = backend == Backend::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY";
    const std::string real = backend == Backend::Sqlite ? "REAL" : "DOUBLE PRECISION";
    return "CREATE TABLE schema_version (version INTEGER NOT NULL);"
           "INSERT INTO schema_version VALUES (1);"
           "CREATE TABLE jobs (id " + id + ", kind TEXT NOT NULL, started_at TEXT NOT NULL, ended_at TEXT NOT NULL,"
           " host TEXT NOT NULL DEFAULT '', os_user TEXT NOT NULL DEFAULT '', location TEXT NOT NULL DEFAULT '',"
           " port TEXT NOT NULL DEFAULT '', model TEXT NOT NULL DEFAULT '', hardware TEXT NOT NULL DEFAULT '',"
           " acctn TEXT NOT NULL DEFAULT '', version_before TEXT NOT NULL DEFAULT '',"
           " version_after TEXT NOT NULL DEFAULT '', settings_file TEXT NOT NULL DEFAULT '',"
           " settings_sha256 TEXT NOT NULL DEFAULT '', backup_file TEXT NOT NULL DEFAULT '', result TEXT NOT NULL,"
           " exit_code INTEGER NOT NULL, reason TEXT NOT NULL DEFAULT '', seconds " + real + " NOT NULL DEFAULT 0);"
           "CREATE TABLE job_images (job_id BIGINT NOT NULL REFERENCES jobs(id) ON DELETE CASCADE,"
           " position INTEGER NOT NULL, name TEXT NOT NULL, sha256 TEXT NOT NULL, PRIMARY KEY (job_id, position));"
           "CREATE INDEX jobs_acctn ON jobs(acctn);"
           "CREATE INDEX jobs_location ON jobs(location);"
           "CREATE INDEX jobs_started_at ON jobs(started_at);"
           "CREATE INDEX job_images_sha256 ON job_images(sha256);"
           "INSERT INTO jobs (kind, started_at, ended_at, host, os_user, location, acctn, version_before,"
           " version_after, result, exit_code, seconds) VALUES ('write', '2025-06-01T10:00:00.000Z',"
           " '2025-06-01T10:00:31.500Z', 'line-1', 'tech', '1-1.2', '1234', '1.4.2', '1.4.2', 'done', 0, 31.5);"
           "INSERT INTO job_images VALUES (1, 0, 'main-1.4.2.bin', '" + std::string(64, 'e') + "');";
}

JobRecord Numbered(int number) {
    JobRecord r;
    r.kind = JobKind::Station;
    r.startedAt = r.endedAt = RecordClock::now();
    r.location = "1-1." + std::to_string(number);
    r.result = "done";
    r.images = {{"main.bin", std::string(64, 'f')}};
    return r;
}

// Reads whole int64 values written by a child until it closes its end.
std::vector<std::int64_t> ReadNumbers(int fd) {
    std::vector<std::int64_t> numbers;
    std::string bytes;
    char chunk[4096];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(got));
    for (std::size_t at = 0; at + sizeof(std::int64_t) <= bytes.size(); at += sizeof(std::int64_t)) {
        std::int64_t n;
        std::memcpy(&n, bytes.data() + at, sizeof n);
        numbers.push_back(n);
    }
    return numbers;
}

void WriteNumber(int fd, std::int64_t n) {
    if (write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(3);
}

// Runs `work` on a store of its own in a child process that writes its numbers to `pipes`; the
// child exits 1 when the store does not open, else 0 after `work` (which may _exit itself).
pid_t StartWriter(const std::string& url, const int (&pipes)[2], const std::function<void(RecordStore&, int)>& work) {
    const pid_t child = fork();
    if (child != 0) return child;
    close(pipes[0]);
    auto opened = OpenRecordStore(url);
    if (!opened.ok()) _exit(1);
    work(*opened.value, pipes[1]);
    _exit(0);
}

std::set<std::int64_t> StoredIds(RecordStore& store) {
    std::set<std::int64_t> ids;
    for (const JobRecord& r : store.history({}).value) ids.insert(r.id);
    return ids;
}

using RecordsDurabilityTest = StoreUnderTest;

TEST_P(RecordsDurabilityTest, FirstSchemaVersionIsUpgradedWithItsRecords) {
    ASSERT_EQ(RawSql(url_, FirstVersionDatabase(GetParam())), "");
    auto store = open();
    ASSERT_TRUE(store);
    const auto history = store->history({});
    ASSERT_TRUE(history.ok()) << history.error;
    ASSERT_EQ(history.value.size(), 1u);
    const JobRecord& old = history.value[0];
    EXPECT_EQ(old.acctn, "1234");
    EXPECT_EQ(old.location, "1-1.2");
    EXPECT_EQ(RecordTimeText(old.endedAt), "2025-06-01T10:00:31.500Z");
    EXPECT_EQ(old.bootVersion, "");  // a column the first version did not have
    ASSERT_EQ(old.images.size(), 1u);
    EXPECT_EQ(old.images[0].name, "main-1.4.2.bin");
    // What the new version added works, and new records follow the old one.
    EXPECT_EQ(store->reserveAcctn({1234, 1240}, "1-1.3").value, 1235);
    EXPECT_GT(store->add(Numbered(1)).value, old.id);
    // Opening it again changes nothing.
    EXPECT_EQ(open()->history({}).value.size(), 2u);
}

TEST_P(RecordsDurabilityTest, NewerSchemaIsRefused) {
    ASSERT_TRUE(open());
    const int newer = CurrentSchemaVersion() + 1;
    ASSERT_EQ(RawSql(url_, "UPDATE schema_version SET version = " + std::to_string(newer)), "");
    const auto opened = OpenRecordStore(url_);
    EXPECT_FALSE(opened.value);
    EXPECT_THAT(opened.error, HasSubstr("has schema version " + std::to_string(newer) + ", newer than this program's " +
                                        std::to_string(CurrentSchemaVersion()) + ": use a newer ostrel"));
}

// Several stations (processes) reserve numbers from one range at the same moment.
TEST_P(RecordsDurabilityTest, StationsNeverShareASubscriberNumber) {
    ASSERT_TRUE(open());  // the schema exists before the stations start
    constexpr int kStations = 4;
    constexpr int kEach = 10;
    const AcctnRange range{5000, 5000 + kStations * kEach - 1};
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    std::vector<pid_t> children;
    for (int station = 0; station < kStations; ++station) {
        const pid_t child = StartWriter(url_, pipes, [&](RecordStore& store, int out) {
            for (int n = 0; n < kEach; ++n) {
                const auto number = store.reserveAcctn(range, "station-" + std::to_string(station));
                if (!number.ok()) _exit(2);
                WriteNumber(out, number.value);
            }
        });
        ASSERT_GE(child, 0);
        children.push_back(child);
    }
    close(pipes[1]);
    const std::vector<std::int64_t> numbers = ReadNumbers(pipes[0]);
    close(pipes[0]);
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a station failed: " << status;
    }
    const std::set<std::int64_t> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kStations * kEach));
    EXPECT_EQ(distinct.size(), numbers.size()) << "a number was handed out twice";
    EXPECT_EQ(*distinct.begin(), range.first);
    EXPECT_EQ(*distinct.rbegin(), range.last);
    EXPECT_FALSE(open()->reserveAcctn(range, "late").ok());
}

// A writer killed at random moments (while opening, inside a transaction, between them) leaves a
// database that opens, passes its check and holds every record whose add() had answered.
TEST_P(RecordsDurabilityTest, KilledWriterLosesNoCommittedRecord) {
    constexpr int kKills = 30;
    constexpr int kMostAddsBeforeKill = 8;
    constexpr int kLatestKillUs = 3000;  // after the adds waited for, about one more add
    std::mt19937 random(std::random_device{}());
    std::set<std::int64_t> committed;
    for (int round = 0; round < kKills; ++round) {
        int pipes[2];
        ASSERT_EQ(pipe(pipes), 0);
        const pid_t child = StartWriter(url_, pipes, [](RecordStore& store, int out) {
            for (int n = 0;; ++n) {
                const auto id = store.add(Numbered(n));
                if (!id.ok()) _exit(2);
                WriteNumber(out, id.value);
            }
        });
        ASSERT_GE(child, 0);
        close(pipes[1]);
        // Round 0 often kills the writer while it opens the database; later ones mostly while it adds.
        const int addsBeforeKill = std::uniform_int_distribution<int>(0, kMostAddsBeforeKill)(random);
        for (int n = 0; n < addsBeforeKill; ++n) {
            std::int64_t id = 0;
            ASSERT_EQ(read(pipes[0], &id, sizeof id), static_cast<ssize_t>(sizeof id)) << "the writer stopped";
            committed.insert(id);
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, kLatestKillUs)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round << ": " << status;
        for (const std::int64_t id : ReadNumbers(pipes[0])) committed.insert(id);
        close(pipes[0]);

        auto store = open();
        ASSERT_TRUE(store) << "round " << round;
        const auto check = store->checkIntegrity();
        ASSERT_TRUE(check.ok()) << "round " << round << ": " << check.error;
        const auto history = store->history({});
        ASSERT_TRUE(history.ok()) << history.error;
        std::set<std::int64_t> stored;
        for (const JobRecord& r : history.value) {
            stored.insert(r.id);
            ASSERT_EQ(r.images.size(), 1u) << "record " << r.id << " is not whole";
        }
        for (const std::int64_t id : committed) ASSERT_TRUE(stored.count(id)) << "record " << id << " was lost";
    }
    EXPECT_GT(committed.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Databases, RecordsDurabilityTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

// The disk fills up under a writer (a file-size limit in a child): add() says so and answers no
// record it did not store; the database stays whole.
TEST(SqliteRecords, FullDiskFailsTheAddAndKeepsTheFileWhole) {
    TempFolder folder;
    const std::string url = "sqlite:" + folder.file("records.sqlite");
    ASSERT_TRUE(OpenRecordStore(url).ok());
    constexpr rlim_t kFileLimit = 256 * 1024;
    int ids[2], errors[2];
    ASSERT_EQ(pipe(ids), 0);
    ASSERT_EQ(pipe(errors), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ids[0]);
        close(errors[0]);
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead of killing
        const rlimit limit{kFileLimit, kFileLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        auto opened = OpenRecordStore(url);
        if (!opened.ok()) _exit(1);
        for (int n = 0; n < 10'000; ++n) {
            JobRecord record = Numbered(n);
            record.reason = std::string(2000, 'x');
            const auto id = opened.value->add(record);
            if (!id.ok()) {
                const auto written = write(errors[1], id.error.data(), id.error.size());
                _exit(written > 0 ? 0 : 3);
            }
            WriteNumber(ids[1], id.value);
        }
        _exit(4);  // the limit never struck
    }
    close(ids[1]);
    close(errors[1]);
    const std::vector<std::int64_t> stored = ReadNumbers(ids[0]);
    char error[1024] = {};
    const ssize_t got = read(errors[0], error, sizeof error - 1);
    close(ids[0]);
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ASSERT_GT(got, 0);
    EXPECT_THAT(std::string(error), HasSubstr("cannot store the record in the records database " + url));
    EXPECT_FALSE(stored.empty());

    auto store = OpenRecordStore(url);
    ASSERT_TRUE(store.ok()) << store.error;
    EXPECT_TRUE(store.value->checkIntegrity().ok());
    const std::set<std::int64_t> kept = StoredIds(*store.value);
    for (const std::int64_t id : stored) EXPECT_TRUE(kept.count(id)) << id;
}

TEST(RecordsOpening, RefusesWhatItCannotUse) {
    TempFolder folder;
    WriteFile(folder.file("a-file"), "x");
    WriteFile(folder.file("notes.txt"), std::string(4096, 'x'));
    std::filesystem::create_symlink(folder.file("elsewhere.sqlite"), folder.file("link.sqlite"));
    struct Case {
        std::string url;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"records.sqlite", "not a records database: records.sqlite (expected sqlite:PATH or a PostgreSQL"},
        {"sqlite:" + folder.file("a-file") + "/records.sqlite", "cannot make the folder of the records database"},
        {"sqlite:" + folder.file("notes.txt"), "cannot open the records database " + folder.file("notes.txt") +
                                                   ": file is not a database"},
        {"sqlite:" + folder.file("link.sqlite"), "cannot open the records database " + folder.file("link.sqlite")},
        // No server listens there; the password stays out of the message.
        {"postgresql://line:hunter2@/records?host=" + folder.path().string() + "&connect_timeout=2",
         "cannot reach the records database postgresql://line:***@/records?host="},
    };
    for (const Case& c : cases) {
        const auto opened = OpenRecordStore(c.url);
        EXPECT_FALSE(opened.value) << c.url;
        EXPECT_THAT(opened.error, HasSubstr(c.error)) << c.url;
        EXPECT_THAT(opened.error, ::testing::Not(HasSubstr("hunter2")));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("elsewhere.sqlite"))) << "the link was followed";
}

// The shared server goes away during a run: the next add() fails and says so.
TEST(PostgresRecords, ServerGoneFailsTheAdd) {
    PrivatePostgres server;
    if (!server.error().empty()) GTEST_SKIP() << "no PostgreSQL server for this test: " << server.error();
    auto store = OpenRecordStore(server.url());
    ASSERT_TRUE(store.ok()) << store.error;
    ASSERT_TRUE(store.value->add(Numbered(1)).ok());
    server.stop();
    const auto added = store.value->add(Numbered(2));
    EXPECT_FALSE(added.ok());
    EXPECT_THAT(added.error, HasSubstr("cannot store the record in the records database postgresql:///postgres"));
}

}  // namespace
