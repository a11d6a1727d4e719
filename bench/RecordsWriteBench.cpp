// What storing a job's record costs when 32 jobs of a station end at the same moment: 32 threads
// add one record each to one store at once (the station's case), in rounds, for SQLite (WAL, a
// full sync at every commit) and PostgreSQL (a private server with its normal durability, on a Unix
// socket). Printed as min / median / max over the rounds:
//   ms per record  = the round's time / 32
//   last record ms = the round's time: how long the last of the 32 jobs waits for its record
//   ratio to job   = last record ms / the job's own time (JOB_SECONDS, default 10 s)
// Aim: under 5 ms per record, and a ratio well below 0.01.
// Run in a Release build: build/<dir>/bin/bench_records_write [ROUNDS] [JOB_SECONDS]
// (OSTREL_BENCH_PG_URL names another PostgreSQL database instead of the private server.)

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchStats.h"
#include "records/PrivatePostgres.h"
#include "records/RecordStore.h"

using namespace ostrel;
using namespace ostrel::bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kJobsAtOnce = 32;
constexpr int kDefaultRounds = 20;
constexpr double kDefaultJobSeconds = 10;

records::JobRecord SampleRecord(int job) {
    records::JobRecord r;
    r.kind = records::JobKind::Station;
    r.startedAt = r.endedAt = records::RecordClock::now();
    r.host = "line-1";
    r.user = "tech";
    r.location = "1-1." + std::to_string(job);
    r.port = "/dev/ttyACM" + std::to_string(job);
    r.model = "OST-2";
    r.hardware = "2.1";
    r.acctn = std::to_string(1000 + job);
    r.versionBefore = "1.4.2";
    r.versionAfter = "1.5.0";
    r.settingsFile = "line.ini";
    r.settingsSha256 = std::string(64, 'a');
    r.images = {{"main-1.5.0.bin", std::string(64, 'b')}};
    r.result = "done";
    r.seconds = 31.5;
    return r;
}

// Returns false when a record could not be stored.
bool Measure(const std::string& name, const std::string& url, int rounds, double jobSeconds) {
    auto opened = records::OpenRecordStore(url);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", opened.error.c_str());
        return false;
    }
    records::RecordStore& store = *opened.value;
    Series perRecord, last, ratio;
    std::atomic<bool> allStored = true;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::thread> jobs;
        const auto start = Clock::now();
        for (int job = 0; job < kJobsAtOnce; ++job)
            jobs.emplace_back([&store, &allStored, job] {
                if (!store.add(SampleRecord(job)).ok()) allStored = false;
            });
        for (std::thread& job : jobs) job.join();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        perRecord.add(ms / kJobsAtOnce);
        last.add(ms);
        ratio.add(ms / (jobSeconds * 1000));
    }
    printRow(name + " ms per record", perRecord);
    printRow(name + " last record ms", last);
    printRow(name + " ratio to job", ratio);
    return allStored;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : kDefaultRounds;
    const double jobSeconds = argc > 2 ? std::atof(argv[2]) : kDefaultJobSeconds;
    printHeader();

    // On disk, not on a memory file system: the sync is what is measured.
    std::string folder = "/var/tmp/ostrel-records-bench-XXXXXX";
    if (!mkdtemp(folder.data())) return 2;
    bool ok = Measure("sqlite", "sqlite:" + folder + "/records.sqlite", rounds, jobSeconds);
    std::filesystem::remove_all(folder);

    if (const char* url = std::getenv("OSTREL_BENCH_PG_URL"); url && *url) {
        ok = Measure("postgresql", url, rounds, jobSeconds) && ok;
    } else {
        testing::PrivatePostgres server(/*durable=*/true);
        if (server.error().empty())
            ok = Measure("postgresql", server.url(), rounds, jobSeconds) && ok;
        else
            std::fprintf(stderr, "postgresql skipped: %s\n", server.error().c_str());
    }
    return ok ? 0 : 1;
}
