#pragma once
// The record store over any SqlSession: the queries are written once, for both databases.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "records/RecordStore.h"
#include "records/SqlSession.h"

namespace ostrel::records {

class SqlRecordStore : public RecordStore {
public:
    SqlRecordStore(std::unique_ptr<SqlSession> session, std::string name);

    std::string describe() const override { return name_; }
    StoreAnswer<std::int64_t> add(const JobRecord& record) override;
    StoreAnswer<std::int64_t> reserveAcctn(const AcctnRange& range, const std::string& location) override;
    StoreAnswer<Nothing> releaseAcctn(std::int64_t acctn) override;
    StoreAnswer<std::optional<AcctnOwner>> acctnOwner(const std::string& acctn) override;
    StoreAnswer<std::vector<JobRecord>> history(const HistoryFilter& filter) override;
    StoreAnswer<std::vector<ImageUsage>> imageUsage() override;
    StoreAnswer<Nothing> checkIntegrity() override;

private:
    struct PendingAdd {
        const JobRecord* record = nullptr;
        std::int64_t id = 0;
        std::string error;
        bool done = false;
    };
    void writeBatch(const std::vector<PendingAdd*>& batch);
    std::string insertRecord(const JobRecord& record, std::int64_t& id);

    template <typename T>
    StoreAnswer<T> failed(const std::string& what, const std::string& error) const;

    std::mutex mutex_;  // one connection: calls from several threads take turns

    // Records waiting for the next commit; `writing_` while one caller writes a batch.
    std::mutex queueMutex_;
    std::condition_variable queueDone_;
    std::vector<PendingAdd*> queue_;
    bool writing_ = false;
    std::unique_ptr<SqlSession> session_;
    std::string name_;
};

}  // namespace ostrel::records
