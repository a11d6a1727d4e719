#pragma once
// One button's result in a batch or at the station as --json gives it: the facts of its row in
// the result table, with the exit code it counts as and what the task found besides.

#include <string>

#include "cli/JsonText.h"
#include "production/ButtonJob.h"

namespace ostrel::cli {

// "ok", "refused", "no-answer", "gone", or "unfinished" for a job Ctrl-C left.
std::string JsonResultWord(const production::JobResult& result);

// withSettings: the settings read go in the entry (read on several buttons without a folder).
// set gives each setting the button took, as for one button.
Json JobResultJson(const production::JobResult& result, int exitCode, bool withSettings);

}  // namespace ostrel::cli
