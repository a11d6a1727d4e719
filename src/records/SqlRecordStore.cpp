/*
 * Implements RecordStore over one SqlSession, so the same SQL serves SQLite and PostgreSQL. Every
 * call that uses the session holds mutex_, so statements and transactions of different calls never
 * interleave; add also queues concurrent callers so that one writer commits every record waiting
 * at that moment. Rows come back as text and are read by column position, so kJobColumns,
 * RecordFromRow and the INSERT in insertRecord must list the columns in matching order. Failures
 * become messages naming the operation and the masked database name.
 */
#include "records/SqlRecordStore.h"

#include <charconv>
#include <map>

#include "records/RunningAccount.h"

namespace ostrel::records {

namespace {

// Reservations of different stations take turns on this lock (PostgreSQL; SQLite has one writer).
constexpr std::int64_t kAcctnLockKey = 0x6f7374726c0002;
// Given to beginWrite, 0 means that no advisory lock is taken.
constexpr std::int64_t kAddLockKey = 0;  // adding takes no lock besides the transaction's own

// The order here is the order in which RecordFromRow reads, index by index.
constexpr const char* kJobColumns =
    "id, kind, started_at, ended_at, host, os_user, location, port, model, hardware, acctn, version_before, "
    "version_after, boot_version, settings_file, settings_sha256, backup_file, result, exit_code, reason, seconds, "
    "firmware_release";

std::int64_t ToInt(const std::string& text) {
    std::int64_t value = 0;
    // from_chars leaves value untouched on failure, so empty or unreadable text gives 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double ToDouble(const std::string& text) {
    try {
        // stod throws on text it cannot read; such a value, like an empty one, reads as 0.
        return text.empty() ? 0.0 : std::stod(text);
    } catch (const std::exception&) {
        return 0.0;
    }
}

JobRecord RecordFromRow(const SqlRow& row) {
    JobRecord r;
    std::size_t i = 0;
    r.id = ToInt(row[i++]);
    // An unknown kind word reads as Write and an unreadable time as the clock's epoch, so one odd
    // row does not fail the whole history.
    r.kind = JobKindFromWord(row[i++]).value_or(JobKind::Write);
    r.startedAt = ParseRecordTime(row[i++]).value_or(RecordClock::time_point{});
    r.endedAt = ParseRecordTime(row[i++]).value_or(RecordClock::time_point{});
    // Indexes 4 to 17, host through result in kJobColumns order; the os_user column fills user.
    for (std::string* field : {&r.host, &r.user, &r.location, &r.port, &r.model, &r.hardware, &r.acctn,
                               &r.versionBefore, &r.versionAfter, &r.bootVersion, &r.settingsFile,
                               &r.settingsSha256, &r.backupFile, &r.result})
        *field = row[i++];
    r.exitCode = static_cast<int>(ToInt(row[i++]));
    r.reason = row[i++];
    r.seconds = ToDouble(row[i++]);
    r.release = row[i++];
    return r;
}

// The WHERE clause of a history query and its parameters.
struct Condition {
    std::string where;
    std::vector<std::string> params;
};

Condition HistoryCondition(const HistoryFilter& filter) {
    Condition c;
    // The clause around its parameter: `before` $N `after`.
    const auto add = [&c](std::string_view before, const std::string& value, std::string_view after = "") {
        c.params.push_back(value);
        c.where += c.where.empty() ? " WHERE " : " AND ";
        // The placeholder number is the parameter's position; e.g. acctn and since give " WHERE
        // acctn = $1 AND started_at >= $2" with two parameters.
        c.where.append(before).append(1, '$').append(std::to_string(c.params.size())).append(after);
    };
    if (filter.acctn) add("acctn = ", *filter.acctn);
    if (filter.location) add("location = ", *filter.location);
    // A text comparison works because the record time form sorts the way the times do.
    if (filter.since) add("started_at >= ", RecordTimeText(*filter.since));
    if (filter.imageSha256) add("id IN (SELECT job_id FROM job_images WHERE sha256 = ", *filter.imageSha256, ")");
    // This condition takes no parameter, so the numbering of the others is unchanged.
    if (filter.failedOnly) c.where += c.where.empty() ? " WHERE exit_code <> 0" : " AND exit_code <> 0";
    return c;
}

}  // namespace

SqlRecordStore::SqlRecordStore(std::unique_ptr<SqlSession> session, std::string name)
    : session_(std::move(session)), name_(std::move(name)) {}

template <typename T>
StoreAnswer<T> SqlRecordStore::failed(const std::string& what, const std::string& error) const {
    return {T{}, "cannot " + what + " in the records database " + name_ + ": " + error};
}

// Jobs that end at the same moment share one commit (and its sync to disk): the first of them
// writes every record waiting by then, and each caller returns once the commit that holds its own
// record is done.
StoreAnswer<std::int64_t> SqlRecordStore::add(const JobRecord& record) {
    // mine lives on this caller's stack; its address stays valid in the queue because the caller
    // does not return until a writer has marked it done.
    PendingAdd mine;
    mine.record = &record;
    std::unique_lock queue(queueMutex_);
    queue_.push_back(&mine);
    while (!mine.done) {
        // Another thread is writing: wait for its batch, then either find this record done or, if
        // it came too late for that batch, write the next one.
        if (writing_) {
            queueDone_.wait(queue);
            continue;
        }
        writing_ = true;
        std::vector<PendingAdd*> batch;
        // The writer takes every record queued so far, its own among them, and leaves an empty
        // queue for callers that arrive during the write.
        batch.swap(queue_);
        // Released during the write so new callers can queue up instead of waiting outside.
        queue.unlock();
        writeBatch(batch);
        queue.lock();
        writing_ = false;
        // done is set under the queue mutex, and notify_all wakes every waiter so each can check
        // its own record.
        for (PendingAdd* pending : batch) pending->done = true;
        queueDone_.notify_all();
    }
    if (!mine.error.empty()) return failed<std::int64_t>("store the record", mine.error);
    return {mine.id, {}};
}

void SqlRecordStore::writeBatch(const std::vector<PendingAdd*>& batch) {
    // Keeps the other store calls off the session for the whole transaction.
    const std::lock_guard lock(mutex_);
    const auto writeInOne = [this](const std::vector<PendingAdd*>& adds) -> std::string {
        if (std::string error = session_->beginWrite(kAddLockKey); !error.empty()) return error;
        for (PendingAdd* pending : adds)
            if (std::string error = insertRecord(*pending->record, pending->id); !error.empty()) {
                session_->rollback();
                return error;
            }
        return session_->commit();
    };
    if (writeInOne(batch).empty()) return;
    // Something failed: each record on its own, so that one record's fault is its own.
    for (PendingAdd* pending : batch) pending->error = writeInOne({pending});
}

std::string SqlRecordStore::insertRecord(const JobRecord& r, std::int64_t& id) {
    char seconds[32];
    // Sent as text with three decimals, e.g. 12.3456 as "12.346", and cast by the database.
    std::snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
    const SqlResult inserted = session_->run(
        "INSERT INTO jobs (kind, started_at, ended_at, host, os_user, location, port, model, hardware, acctn, "
        "version_before, version_after, boot_version, settings_file, settings_sha256, backup_file, result, "
        "exit_code, reason, seconds, firmware_release) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, "
        "$13, $14, $15, $16, $17, CAST($18 AS INTEGER), $19, CAST($20 AS DOUBLE PRECISION), $21) RETURNING id",
        {std::string(JobKindWord(r.kind)), RecordTimeText(r.startedAt), RecordTimeText(r.endedAt), r.host, r.user,
         r.location, r.port, r.model, r.hardware, r.acctn, r.versionBefore, r.versionAfter, r.bootVersion,
         r.settingsFile, r.settingsSha256, r.backupFile, r.result, std::to_string(r.exitCode), r.reason, seconds,
         r.release});
    if (!inserted.ok()) return inserted.error;
    // RETURNING id must yield a row; without one there is no id to link the images to.
    if (inserted.rows.empty()) return "the new record got no id";
    const std::string idText = inserted.rows.front().front();
    // Positions count from 0 in sending order, which keeps the (job_id, position) key unique and
    // lets history restore that order.
    for (std::size_t n = 0; n < r.images.size(); ++n)
        if (std::string error = session_->run("INSERT INTO job_images (job_id, position, name, sha256) "
                                              "VALUES (CAST($1 AS BIGINT), CAST($2 AS INTEGER), $3, $4)",
                                              {idText, std::to_string(n), r.images[n].name, r.images[n].sha256})
                                    .error;
            !error.empty())
            return error;
    // Set only after every image row is in, so a failed insert leaves id as it was.
    id = ToInt(idText);
    return {};
}

StoreAnswer<std::int64_t> SqlRecordStore::reserveAcctn(const AcctnRange& range, const std::string& location) {
    const std::lock_guard lock(mutex_);
    const std::string what = "reserve a subscriber number";
    if (std::string error = session_->beginWrite(kAcctnLockKey); !error.empty())
        return failed<std::int64_t>(what, error);
    const auto fail = [&](const std::string& error) {
        session_->rollback();
        return failed<std::int64_t>(what, error);
    };
    const std::string first = std::to_string(range.first), last = std::to_string(range.last);
    // The lowest number of the range that has no reservation: the range's first, or one past a
    // reservation whose next number is free.
    const std::string lowestFree =
        "SELECT min(n) FROM ("
        " SELECT CAST($1 AS BIGINT) AS n WHERE NOT EXISTS"
        "  (SELECT 1 FROM acctn_reservations WHERE acctn = CAST($1 AS BIGINT))"
        " UNION ALL"
        " SELECT r.acctn + 1 AS n FROM acctn_reservations r"
        "  WHERE r.acctn >= CAST($1 AS BIGINT) AND r.acctn < CAST($2 AS BIGINT) AND NOT EXISTS"
        "  (SELECT 1 FROM acctn_reservations s WHERE s.acctn = r.acctn + 1)) AS free";
    // Computed once, so every reservation of this call carries the same host and time.
    const std::string host = ThisHostName(), now = RecordTimeText(RecordClock::now());
    for (;;) {
        // E.g. range 1000-1999 with 1000, 1001 and 1005 reserved gives the candidates 1002 and
        // 1006, so 1002; reservations outside the range yield no candidate, and r < last keeps
        // every candidate inside it.
        const SqlResult found = session_->run(lowestFree, {first, last});
        if (!found.ok()) return fail(found.error);
        // With every number reserved there is no candidate, and min() gives NULL, read as empty
        // text.
        if (found.rows.empty() || found.rows.front().front().empty())
            return fail("every number of " + first + "-" + last + " is taken");
        const std::string number = found.rows.front().front();
        // A number a button got outside the station (a plain write) is taken too: it is noted as
        // that button's and the search goes on.
        // The button keeps the number as four digits ("0042"), the reservations as a number.
        const std::string asKept = std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number;
        // E.g. number "42" is also looked for as "0042"; a number of four or more digits is looked
        // for as it is.
        const SqlResult holder = session_->run(
            "SELECT location FROM jobs WHERE acctn IN ($1, $2) AND exit_code = 0 ORDER BY id DESC LIMIT 1",
            {number, asKept});
        if (!holder.ok()) return fail(holder.error);
        const bool taken = !holder.rows.empty();
        // A taken number is reserved under the location of the button holding it, so the next
        // search passes it; each turn adds one reservation in the range, so the loop ends with a
        // free number or a used-up range.
        const SqlResult reserved = session_->run(
            "INSERT INTO acctn_reservations (acctn, location, host, reserved_at) VALUES (CAST($1 AS BIGINT), $2, $3, $4)",
            {number, taken ? holder.rows.front().front() : location, host, now});
        if (!reserved.ok()) return fail(reserved.error);
        // Nothing is committed yet; the search repeats within the same transaction.
        if (taken) continue;
        // The reservations noted for taken numbers are committed together with the free one, and
        // only the free one is returned.
        if (std::string error = session_->commit(); !error.empty()) return failed<std::int64_t>(what, error);
        return {ToInt(number), {}};
    }
}

StoreAnswer<Nothing> SqlRecordStore::releaseAcctn(std::int64_t acctn) {
    const std::lock_guard lock(mutex_);
    // One statement with no explicit transaction; a number without a reservation deletes nothing
    // and gives no error.
    const SqlResult deleted =
        session_->run("DELETE FROM acctn_reservations WHERE acctn = CAST($1 AS BIGINT)", {std::to_string(acctn)});
    if (!deleted.ok()) return failed<Nothing>("release subscriber number " + std::to_string(acctn), deleted.error);
    return {};
}

StoreAnswer<std::optional<AcctnOwner>> SqlRecordStore::acctnOwner(const std::string& acctn) {
    const std::lock_guard lock(mutex_);
    using Answer = std::optional<AcctnOwner>;
    const std::string what = "look up subscriber number " + acctn;
    // The text is matched as given, so "42" does not find a job that stored "0042".
    const SqlResult job = session_->run(
        "SELECT location, id FROM jobs WHERE acctn = $1 AND exit_code = 0 ORDER BY id DESC LIMIT 1", {acctn});
    if (!job.ok()) return failed<Answer>(what, job.error);
    if (!job.rows.empty()) return {AcctnOwner{job.rows[0][0], ToInt(job.rows[0][1])}, {}};
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(acctn.data(), acctn.data() + acctn.size(), number);
    // Text that is not a whole number can have no reservation: no owner, and no error.
    if (error != std::errc{} || end != acctn.data() + acctn.size()) return {};
    // Converting back to text drops leading zeros, so "0042" looks up reservation 42.
    const SqlResult reservation = session_->run(
        "SELECT location FROM acctn_reservations WHERE acctn = CAST($1 AS BIGINT)", {std::to_string(number)});
    if (!reservation.ok()) return failed<Answer>(what, reservation.error);
    if (reservation.rows.empty()) return {};
    return {AcctnOwner{reservation.rows[0][0], 0}, {}};
}

StoreAnswer<std::vector<JobRecord>> SqlRecordStore::history(const HistoryFilter& filter) {
    const std::lock_guard lock(mutex_);
    using Answer = std::vector<JobRecord>;
    const Condition condition = HistoryCondition(filter);
    // Newest first by id, which is the order in which records were added.
    std::string jobsQuery = std::string("SELECT ") + kJobColumns + " FROM jobs" + condition.where + " ORDER BY id DESC";
    if (filter.limit > 0) jobsQuery += " LIMIT " + std::to_string(filter.limit);
    // Both reads see one state of the database.
    if (std::string error = session_->beginRead(); !error.empty()) return failed<Answer>("read the history", error);
    const SqlResult jobs = session_->run(jobsQuery, condition.params);
    // The image query repeats the condition, order and limit, so it picks exactly the jobs the
    // first query returns and reuses the same parameters.
    const SqlResult images = session_->run(
        "SELECT job_id, name, sha256 FROM job_images WHERE job_id IN (SELECT id FROM (" +
            std::string("SELECT id FROM jobs") + condition.where + " ORDER BY id DESC" +
            (filter.limit > 0 ? " LIMIT " + std::to_string(filter.limit) : std::string()) +
            ") AS chosen) ORDER BY job_id, position",
        condition.params);
    // Ends the read-only transaction before either error is checked, so no path leaves it open.
    session_->rollback();
    if (!jobs.ok()) return failed<Answer>("read the history", jobs.error);
    if (!images.ok()) return failed<Answer>("read the history", images.error);
    std::map<std::int64_t, std::vector<ImageMark>> imagesByJob;
    // Images arrive ordered by job and position, so each job's list is in sending order.
    for (const SqlRow& row : images.rows) imagesByJob[ToInt(row[0])].push_back({row[1], row[2]});
    Answer records;
    records.reserve(jobs.rows.size());
    for (const SqlRow& row : jobs.rows) {
        records.push_back(RecordFromRow(row));
        if (auto found = imagesByJob.find(records.back().id); found != imagesByJob.end())
            records.back().images = std::move(found->second);
    }
    return {std::move(records), {}};
}

StoreAnswer<std::vector<ImageUsage>> SqlRecordStore::imageUsage() {
    const std::lock_guard lock(mutex_);
    using Answer = std::vector<ImageUsage>;
    // The CASE yields NULL for a failed job and count ignores NULLs, so column 2 counts distinct
    // locations of successful jobs; e.g. two successes at one location and one failure elsewhere
    // give 1 button and 3 jobs.
    const SqlResult counts = session_->run(
        "SELECT i.sha256,"
        " count(DISTINCT CASE WHEN j.exit_code = 0 THEN j.location END),"
        " count(DISTINCT j.id)"
        " FROM job_images i JOIN jobs j ON j.id = i.job_id"
        " GROUP BY i.sha256 ORDER BY 2 DESC, 3 DESC, i.sha256");
    if (!counts.ok()) return failed<Answer>("count the images", counts.error);
    const SqlResult names = session_->run("SELECT DISTINCT sha256, name FROM job_images ORDER BY sha256, name");
    if (!names.ok()) return failed<Answer>("count the images", names.error);
    std::map<std::string, std::vector<std::string>> namesByHash;
    // Names arrive sorted by hash, then by name, so each list is already sorted and has no
    // duplicates.
    for (const SqlRow& row : names.rows) namesByHash[row[0]].push_back(row[1]);
    Answer usage;
    // The results keep the order of the counts query: most buttons first, then most jobs, then by
    // hash.
    for (const SqlRow& row : counts.rows)
        usage.push_back({row[0], namesByHash[row[0]], ToInt(row[1]), ToInt(row[2])});
    return {std::move(usage), {}};
}

StoreAnswer<Nothing> SqlRecordStore::checkIntegrity() {
    const std::lock_guard lock(mutex_);
    // What is checked is up to the session; its error is passed on under the word "check".
    if (std::string error = session_->integrityCheck(); !error.empty()) return failed<Nothing>("check", error);
    return {};
}

}  // namespace ostrel::records
