/*
 * Builds the default records URL from "sqlite:", the user's state folder and records.sqlite.
 */
#include "common/CommonUtils.h"
#include "records/RecordStore.h"

namespace ostrel::records {

namespace {
constexpr const char* kRecordsFileName = "records.sqlite";
}

std::string DefaultRecordsUrl() { return "sqlite:" + UserStateDir() + kRecordsFileName; }

}  // namespace ostrel::records
