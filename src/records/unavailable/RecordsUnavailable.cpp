// A build without the database libraries (the Windows build): the records refuse with one message.

#include "records/RecordStore.h"

namespace ostrel::records {

namespace {
constexpr const char* kUnavailable =
    "this ostrel was built without the records databases (SQLite, PostgreSQL): nothing is recorded";
}

StoreAnswer<std::unique_ptr<RecordStore>> OpenRecordStore(const std::string&) { return {nullptr, kUnavailable}; }
int CurrentSchemaVersion() { return 0; }

}  // namespace ostrel::records
